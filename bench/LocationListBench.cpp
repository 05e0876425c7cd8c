// tarvo-bench-location-list: opens the location screen on the full sample catalogue and filters it.
//
//   tarvo-bench-location-list [catalogue.json] [runs]
//
// Runs offscreen. Prints the median of the runs in milliseconds for: the screen filled and drawn
// (view made, lists loaded, first paint of the table), the switch to the cities tab, and each step
// of typing a search text and clearing it (filter and repaint). Goals: the screen filled under
// 50 ms, each filter step under 16 ms.
//
// Then the search's own cost at a keystroke (NameSearch::filter: the typed text made into its key,
// compared with each stored key) over 10,000 names of each costly shape, every name as long as the
// gate lets a name be, beside 10,000 plain names of that length; each shape's names are written
// into a store of their own and read back, as the screens read them. "Before" is what a keystroke
// cost when every name was composed and case folded at every key. Goal: every shape within 1.5
// times the plain names.
#include "platform/Bundle.h"
#include "screens/servers/CountryTableView.h"
#include "screens/servers/ListHelpers.h"
#include "screens/servers/LocationViewContoller.h"
#include "screens/servers/NameSearch.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/DataBaseManagar.h"
#include "store/ImportCatalogue.h"
#include "store/ObjectContext.h"
#include "store/ObjectStoreStack.h"
#include "store/entities/Countries.h"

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

// A shape of name: the text repeated up to the most a name keeps.
struct NameShape {
    const char* what;
    QString unit;
};

const NameShape nameShapes[] = {
    {"plain ASCII words", QStringLiteral("Port Elizabeth ")},
    {"Latin letters, accents apart", QStringLiteral("e\u0301a\u0300o\u0302u\u0308")},
    {"marks out of canonical order", QStringLiteral("a\u0301\u0316\u0301\u0316\u0301\u0316\u0301\u0316")},
    {"fullwidth Latin", QStringLiteral("\uff34\uff4f\uff4b\uff59\uff4f")},
    {"an Arabic ligature of 18 letters", QStringLiteral("\ufdfa")},
    {"Latin ligatures (ffi)", QStringLiteral("\ufb03")},
    {"capital sharp s", QStringLiteral("\u1e9e")},
    {"Greek with iota below", QStringLiteral("\u1f88\u1f8f\u1fbc\u1ffc")},
    {"soft hyphens between letters", QStringLiteral("a\u00ad")},
    {"dotted capital I", QStringLiteral("\u0130")},
    {"Hangul jamo", QStringLiteral("\u1100\u1161\u11a8")},
    {"emoji joined, with selectors", QStringLiteral("\U0001F469\u200d\U0001F467\ufe0f")},
    // Pairs whose rolling sum is that of the typed "ge" ('f' * 2 + 'g' = 'g' * 2 + 'e'): a search
    // that finds its candidates by such a sum compares at every other unit.
    {"pairs summing like a typed pair", QStringLiteral("fg")},
};

// The shape's text, as long as the gate lets a name be.
QString nameOf(const NameShape& shape) {
    QString text;
    const qsizetype cap = OutsideText::maxLength(OutsideText::Kind::Name);
    while (text.size() + shape.unit.size() <= cap) {
        text += shape.unit;
    }
    return text;
}

struct SearchFigures {
    double now = 0;        // the typed key compared with every stored key, ms
    double before = 0;     // every name composed and case folded at every key, ms
    double nameLength = 0; // of a name as the gate made it, UTF-16 units
    double keyLength = 0;  // of its stored search key
};

// 10,000 names of the shape, stored and read back, then searched at each keystroke of a word.
SearchFigures searchKeystrokes(const NameShape& shape, int runs) {
    constexpr int names = 10000;
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    SearchFigures figures;
    ObjectStoreStack stack;
    ObjectContext& context = *stack.managedObjectContext();
    const OutsideText name = OutsideText::admit(nameOf(shape), OutsideText::Kind::Name);
    for (int id = 0; id < names; ++id) {
        auto row = context.insertNewObject<Countries>();
        row->set_country_id(qint16(id % 30000));
        row->set_country_name(name);
    }
    context.save();
    DataBaseManagar store(stack.sharedContext());
    const QList<std::shared_ptr<Countries>> countries = store.fetchObjects<Countries>();
    figures.nameLength = double(name.rawString().size());
    figures.keyLength = double(countries.first()->country_name_search_key().size());

    const QStringList typed{"g", "ge", "ger", "germ", "germa", "german"};
    std::vector<double> now, before;
    for (int run = 0; run < runs; ++run) {
        for (const QString& text : typed) {
            double start = threadMilliseconds();
            const qsizetype found = NameSearch::filter(countries, text, ListHelpers::countrySearchKey).size();
            now.push_back(threadMilliseconds() - start);
            // As a keystroke searched before: each name composed and case folded, then compared.
            start = threadMilliseconds();
            const QString wanted = text.normalized(QString::NormalizationForm_C).toCaseFolded();
            qsizetype foundBefore = 0;
            for (const auto& country : countries) {
                const QString folded = country->country_name()
                                           ->rawString()
                                           .normalized(QString::NormalizationForm_C)
                                           .toCaseFolded();
                foundBefore += folded.contains(wanted) ? 1 : 0;
            }
            before.push_back(threadMilliseconds() - start);
            if (found + foundBefore < 0) {
                std::printf("never\n"); // keeps both searches from being left out
            }
        }
    }
    figures.now = median(now);
    figures.before = median(before);
    return figures;
}

void printSearchFigures(int runs) {
    std::printf("search keystroke over 10,000 names of each shape (median of %d runs x 6 keystrokes, "
                "processor ms)\n",
                runs);
    std::printf("  %-34s %6s %6s %9s %8s %13s\n", "shape", "name", "key", "before", "now", "beside plain");
    double plain = 0;
    double worst = 0;
    for (const NameShape& shape : nameShapes) {
        const SearchFigures figures = searchKeystrokes(shape, runs);
        if (plain == 0) {
            plain = figures.now;
        }
        worst = std::max(worst, figures.now / plain);
        std::printf("  %-34s %6.0f %6.0f %9.2f %8.2f %12.2fx\n", shape.what, figures.nameLength,
                    figures.keyLength, figures.before, figures.now, figures.now / plain);
    }
    std::printf("  worst shape beside plain names: %.2fx   goal <= 1.50\n", worst);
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
    printSearchFigures(runs);
    return 0;
}
