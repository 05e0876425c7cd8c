// tarvo-bench-import: times the catalogue import through its entry point (importCatalogue) with the
// full sample catalogue: first into an empty store, then the same catalogue again into the full store,
// where every row is an update. The process is pinned to one core.
//
//   tarvo-bench-import [catalogue.json] [runs]
//
// Prints, for each of the two imports, the rows, the median time of the runs in milliseconds and the
// rows per second, and the median processor time of the thread. Reading the JSON text into a dictionary is
// timed apart: the import takes the dictionary. Goal: each import under 100 ms.
#include "store/DataBaseManagar.h"
#include "store/ImportCatalogue.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Data_Centers.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sched.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this thread, in milliseconds: the figure that other load on the machine moves least.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The rows of the catalogue: every object of its arrays, and the "external_link" object.
qsizetype rowCount(const QVariantMap& catalogue) {
    qsizetype rows = catalogue.contains(QStringLiteral("external_link")) ? 1 : 0;
    for (const QVariant& value : catalogue) {
        for (const QVariant& element : value.toList()) {
            rows += element.typeId() == QMetaType::QVariantMap ? 1 : 0;
        }
    }
    return rows;
}

void pinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        return;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof(one), &one);
            return;
        }
    }
}

struct Times {
    std::vector<double> wall;
    std::vector<double> processor;
};

// Runs the import once, adding its wall-clock and processor times.
template <class Import> void timed(Times& times, Import import) {
    const Clock::time_point start = Clock::now();
    const double processorStart = threadMilliseconds();
    import();
    times.processor.push_back(threadMilliseconds() - processorStart);
    times.wall.push_back(millisecondsSince(start));
}

void report(const char* name, qsizetype rows, const Times& times) {
    const double wall = median(times.wall);
    std::printf("  %-44s %6lld rows %8.1f ms %10.0f rows/s   (processor %.1f ms)\n", name, qlonglong(rows),
                wall, double(rows) / (wall / 1000.0), median(times.processor));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    pinToOneCore();
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TARVO_FULL_CATALOGUE);
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 7;

    // The import writes the defaults keys of the catalogue; they go to a folder of their own.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray text = file.readAll();
    const Clock::time_point parseStart = Clock::now();
    const QVariantMap catalogue =
        QJsonDocument::fromJson(text).object().value(QStringLiteral("body")).toObject().toVariantMap();
    const double parseTime = millisecondsSince(parseStart);
    if (catalogue.isEmpty()) {
        std::fprintf(stderr, "%s holds no catalogue body\n", qPrintable(path));
        return 1;
    }
    const qsizetype rows = rowCount(catalogue);
    const qsizetype dataCentres = catalogue.value(QStringLiteral("data_center")).toList().size();

    Times intoEmpty;
    Times intoFull;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        ObjectStoreStack stack;
        if (!stack.managedObjectContext() || !stack.managedObjectContext()->hasPersistentStore()) {
            std::fprintf(stderr, "cannot open a store in %s\n", qPrintable(dataHome.path()));
            return 1;
        }
        DataBaseManagar store(stack.sharedContext());

        timed(intoEmpty, [&] { importCatalogue(store, catalogue); });
        timed(intoFull, [&] { importCatalogue(store, catalogue); });

        const qsizetype stored = store.fetchObjects<Data_Centers>().size();
        if (stored != dataCentres) {
            std::fprintf(stderr, "the store holds %lld data centres, the catalogue %lld\n", qlonglong(stored),
                         qlonglong(dataCentres));
            return 1;
        }
    }

    std::printf("catalogue: %s (JSON text to dictionary: %.1f ms, not part of the import)\n",
                qPrintable(path), parseTime);
    std::printf("median of %d runs, one core:\n", runs);
    report("import into an empty store", rows, intoEmpty);
    report("same catalogue again (every row an update)", rows, intoFull);
    return 0;
}
