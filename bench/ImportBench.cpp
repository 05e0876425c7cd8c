// tarvo-bench-import: times the catalogue sync, from the reply's text to the committed store, side by
// side with the floor (a script that parses the same file and inserts every row into one table per key
// in one transaction, no validation and no links), in one run on one core.
//
//   tarvo-bench-import [catalogue.json] [runs] [--no-floor] [--floor=floor_import.py]
//
// Each run times, one after the other, the floor script (its parse and insert) and Tarvo: the reply's
// text read the way the transport reads it (JSON to dictionary, then the reply model), the import into
// an empty store, and the same reply again (parse and import, every row an update). The parse is
// timed warm in every run. Prints, for each figure, the median of the runs with their spread (lowest to
// highest), the processor time of Tarvo's thread, and Tarvo's ratios to the floor. --no-floor leaves the
// floor out (for instruction counts under callgrind); --floor names the floor script when it is not
// in ../shared/bench beside the source tree.
#include "api/HttpOutcome.h"
#include "api/services/GetAllDataResponse.h"
#include "store/DataBaseManagar.h"
#include "store/ImportCatalogue.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Data_Centers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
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

// A series of timings: its median and spread.
struct Series {
    std::vector<double> values;

    void add(double value) { values.push_back(value); }
    double median() const {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    }
    double lowest() const { return *std::min_element(values.cbegin(), values.cend()); }
    double highest() const { return *std::max_element(values.cbegin(), values.cend()); }
};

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

// Pins the process (and the floor script it starts) to the first core it may run on; answers it.
int pinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        return -1;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            sched_setaffinity(0, sizeof(one), &one);
            return cpu;
        }
    }
    return -1;
}

// The reply's text read as the transport reads it: the JSON value, then the catalogue reply model.
std::optional<QVariantMap> parseReply(const QByteArray& text) {
    const std::optional<QVariant> json = HttpOutcome::parseJson(text);
    if (!json || json->typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    GetAllDataResponse reply;
    if (!reply.parse(json->toMap()) || !reply.body) {
        return std::nullopt;
    }
    return std::move(*reply.body);
}

struct FloorRun {
    double parse = 0;
    double insert = 0;
    double total = 0;
};

// One run of the floor script on the same file (it inherits this process's core).
std::optional<FloorRun> runFloor(const QString& script, const QString& catalogue) {
    QProcess process;
    process.start(QStringLiteral("python3"), {script, catalogue, QStringLiteral("1")});
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "the floor script failed: %s\n", process.readAllStandardError().constData());
        return std::nullopt;
    }
    static const QRegularExpression figures(
        QStringLiteral("parse ([0-9.]+) ms, insert ([0-9.]+) ms, total ([0-9.]+) ms"));
    const QRegularExpressionMatch match = figures.match(QString::fromUtf8(process.readAllStandardOutput()));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return FloorRun{match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble()};
}

void printSeries(const char* name, const Series& series, const char* note = "") {
    std::printf("  %-46s %8.1f ms  (%.1f-%.1f)%s\n", name, series.median(), series.lowest(), series.highest(),
                note);
}

void printRatio(const char* name, const Series& tarvo, const Series& floor, double goal) {
    const double ratio = tarvo.median() / floor.median();
    std::printf("  %-46s %8.2f    (goal <= %.2f: %s)\n", name, ratio, goal,
                ratio <= goal ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int cpu = pinToOneCore();
    QStringList positional;
    bool withFloor = true;
    QString floorScript = QStringLiteral(TARVO_FLOOR_SCRIPT);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--no-floor")) {
            withFloor = false;
        } else if (argument.startsWith(QLatin1String("--floor="))) {
            floorScript = argument.mid(8);
        } else {
            positional.append(argument);
        }
    }
    const QString path = positional.value(0, QStringLiteral(TARVO_FULL_CATALOGUE));
    const int runs = std::max(1, positional.value(1, QStringLiteral("7")).toInt());
    if (withFloor && !QFile::exists(floorScript)) {
        std::fprintf(stderr, "no floor script at %s (--no-floor leaves it out)\n", qPrintable(floorScript));
        return 1;
    }

    // The import writes the defaults keys of the catalogue; they go to a folder of their own.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray text = file.readAll();
    qsizetype rows = 0;
    qsizetype dataCentres = 0;
    {
        const auto catalogue = parseReply(text); // also the cold parse, which is not counted
        if (!catalogue || catalogue->isEmpty()) {
            std::fprintf(stderr, "%s holds no catalogue reply with a body\n", qPrintable(path));
            return 1;
        }
        rows = rowCount(*catalogue);
        dataCentres = catalogue->value(QStringLiteral("data_center")).toList().size();
    }

    Series floorParse, floorInsert, floorTotal;
    Series parse, intoEmpty, intoEmptyProcessor, again, againProcessor, syncFirst, syncAgain;
    for (int run = 0; run < runs; ++run) {
        if (withFloor) {
            const auto floor = runFloor(floorScript, path);
            if (!floor) {
                return 1;
            }
            floorParse.add(floor->parse);
            floorInsert.add(floor->insert);
            floorTotal.add(floor->total);
        }

        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        ObjectStoreStack stack;
        if (!stack.managedObjectContext() || !stack.managedObjectContext()->hasPersistentStore()) {
            std::fprintf(stderr, "cannot open a store in %s\n", qPrintable(dataHome.path()));
            return 1;
        }
        DataBaseManagar store(stack.sharedContext());

        // One sync: the reply's text read, then imported; each part timed.
        auto sync = [&](Series& imported, Series& processor, Series& total) {
            Clock::time_point start = Clock::now();
            std::optional<QVariantMap> catalogue = parseReply(text);
            const double parsed = millisecondsSince(start);
            parse.add(parsed);
            start = Clock::now();
            const double processorStart = threadMilliseconds();
            importCatalogue(store, *catalogue);
            processor.add(threadMilliseconds() - processorStart);
            const double import = millisecondsSince(start);
            imported.add(import);
            total.add(parsed + import);
        };
        sync(intoEmpty, intoEmptyProcessor, syncFirst);
        sync(again, againProcessor, syncAgain);

        const qsizetype stored = store.fetchObjects<Data_Centers>().size();
        if (stored != dataCentres) {
            std::fprintf(stderr, "the store holds %lld data centres, the catalogue %lld\n", qlonglong(stored),
                         qlonglong(dataCentres));
            return 1;
        }
    }

    std::printf("catalogue: %s, %lld rows, %lld bytes\n", qPrintable(path), qlonglong(rows),
                qlonglong(text.size()));
    std::printf("median of %d runs (lowest-highest), all on core %d:\n", runs, cpu);
    if (withFloor) {
        printSeries("floor: parse", floorParse);
        printSeries("floor: insert", floorInsert);
        printSeries("floor: total", floorTotal);
    }
    char note[64];
    printSeries("Tarvo: reply text to catalogue (warm)", parse);
    std::snprintf(note, sizeof note, "   processor %.1f ms", intoEmptyProcessor.median());
    printSeries("Tarvo: import into an empty store", intoEmpty, note);
    std::snprintf(note, sizeof note, "   processor %.1f ms", againProcessor.median());
    printSeries("Tarvo: same catalogue again (every row updated)", again, note);
    printSeries("Tarvo: sync into an empty store (text to commit)", syncFirst);
    printSeries("Tarvo: sync again (text to commit)", syncAgain);
    if (withFloor) {
        std::printf("ratios to the floor (medians):\n");
        printRatio("first import / floor insert", intoEmpty, floorInsert, 1.0);
        printRatio("repeated import / floor insert", again, floorInsert, 0.8);
        printRatio("first sync / floor total", syncFirst, floorTotal, 1.0);
        printRatio("repeated sync / floor total", syncAgain, floorTotal, 1.0);
    }
    return 0;
}
