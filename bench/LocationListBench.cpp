// tarvo-bench-location-list: opens the location screen on the full sample catalogue and filters it.
//
//   tarvo-bench-location-list [catalogue.json] [runs]
//
// Runs offscreen. Prints the median of the runs in milliseconds for: the screen filled and drawn
// (view made, lists loaded, first paint of the table), the switch to the cities tab, and each step
// of typing a search text and clearing it (filter and repaint). Goals: the screen filled under
// 50 ms, each filter step under 16 ms.
#include "platform/Bundle.h"
#include "screens/servers/CountryTableView.h"
#include "screens/servers/LocationViewContoller.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/DataBaseManagar.h"
#include "store/ImportCatalogue.h"
#include "store/ObjectStoreStack.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<double> processorOpen;

template <class Step> double timed(Step step) {
    const Clock::time_point start = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Draws what changed now, as the next frame would.
void drawNow(LocationViewContoller& screen) {
    screen.view()->repaint();
    screen.tableView()->viewport()->repaint();
}

// Shows the screen and waits until its window is on the (offscreen) screen, so that paints happen.
void showExposed(LocationViewContoller& screen) {
    screen.view()->resize(480, 720);
    screen.view()->show();
    while (!screen.view()->windowHandle() || !screen.view()->windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
    }
}

// Processor time of this thread in milliseconds: the figure that other load on the machine moves least.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TARVO_FULL_CATALOGUE);
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 15;
    Bundle::setMainBundlePath(QStringLiteral(TARVO_BUNDLE_DIR));

    QTemporaryDir configHome;
    QTemporaryDir dataHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QVariantMap catalogue = QJsonDocument::fromJson(file.readAll())
                                      .object()
                                      .value(QStringLiteral("body"))
                                      .toObject()
                                      .toVariantMap();
    ObjectStoreStack stack;
    DataBaseManagar store(stack.sharedContext());
    importCatalogue(store, catalogue);
    DataBaseFetchRequestManegar queries(store);

    std::vector<double> open, citiesTab;
    const QStringList typed{"g", "ge", "ger", "germ", "ger", "ge", "g", ""};
    std::vector<std::vector<double>> countrySteps(typed.size()), citySteps(typed.size());
    int countryRows = 0;
    int cityRows = 0;
    for (int run = 0; run < runs; ++run) {
        LocationViewContoller screen(queries);
        const double processorStart = threadMilliseconds();
        open.push_back(timed([&] {
            showExposed(screen);
            drawNow(screen);
        }));
        processorOpen.push_back(threadMilliseconds() - processorStart);
        countryRows = screen.tableView()->model()->rowCount();
        for (int i = 0; i < typed.size(); ++i) {
            countrySteps[i].push_back(timed([&] {
                screen.searchField()->setText(typed[i]);
                drawNow(screen);
            }));
        }
        citiesTab.push_back(timed([&] {
            screen.citiesButton()->click();
            drawNow(screen);
        }));
        cityRows = screen.tableView()->model()->rowCount();
        for (int i = 0; i < typed.size(); ++i) {
            citySteps[i].push_back(timed([&] {
                screen.searchField()->setText(typed[i]);
                drawNow(screen);
            }));
        }
    }

    std::printf("location list on %s (%d runs, median ms)\n", qPrintable(path), runs);
    std::printf("  screen filled and drawn (%d country rows)   %7.2f ms   goal < 50   (processor %.2f ms)\n",
                countryRows, median(open), median(processorOpen));
    std::printf("  cities tab shown (%d city rows)            %7.2f ms\n", cityRows, median(citiesTab));
    auto printSteps = [&](const char* list, const std::vector<std::vector<double>>& steps) {
        double worst = 0;
        for (int i = 0; i < typed.size(); ++i) {
            const double step = median(steps[i]);
            worst = std::max(worst, step);
            std::printf("  %-9s filter \"%s\"%*s %7.2f ms\n", list, qPrintable(typed[i]),
                        int(8 - typed[i].size()), "", step);
        }
        std::printf("  %-9s slowest filter step              %7.2f ms   goal < 16\n", list, worst);
    };
    printSteps("countries", countrySteps);
    printSteps("cities", citySteps);
    return 0;
}
