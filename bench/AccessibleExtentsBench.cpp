// tarvo-bench-accessible-extents: the extents of a field's whole text as a screen reader asks for them
// (the bridge joins the extents of every character of the range), for the password field and the
// search field beside the toolkit's own line edit, each holding the same text.
//
//   tarvo-bench-accessible-extents [characters] [runs]
//
// Prints for each field the median milliseconds (of the runs, 5 unless told) of the whole text's
// extents at 8,000 characters unless told, and at a quarter of that, so that the growth shows: a cost
// linear in the text grows four times between the two, a quadratic one sixteen times. Runs offscreen
// unless a platform is set.
#include "ui/CustomTextField.h"
#include "ui/TRSecureTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString textOf(int characters) {
    const QString words = QStringLiteral("Sec-ret9 word ");
    return words.repeated(characters / words.size() + 1).left(characters);
}

// The whole text's extents as the bridge gathers them.
QRect wholeExtents(QLineEdit* field) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
    QRect whole;
    const int count = text->characterCount();
    for (int offset = 0; offset <= count; ++offset) {
        whole |= text->characterRect(offset);
    }
    return whole;
}

double medianMilliseconds(QLineEdit* field, int characters, int runs) {
    field->setText(textOf(characters));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const QRect whole = wholeExtents(field);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (whole.isNull() && characters > 0 && field->echoMode() == QLineEdit::Normal) {
            std::fprintf(stderr, "no extents at all\n");
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int characters = argc > 1 ? std::atoi(argv[1]) : 8000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    // The toolkit's own line edit: its interface is made before the program's are installed.
    auto toolkitField = std::make_unique<QLineEdit>();
    QAccessible::queryAccessibleInterface(toolkitField.get());
    UiAccessibility::install();
    auto password = std::make_unique<TRSecureTextField>();
    auto search = std::make_unique<CustomTextField>();

    const struct {
        const char* name;
        QLineEdit* field;
    } fields[] = {
        {"the toolkit's line edit", toolkitField.get()},
        {"password field", password.get()},
        {"search field", search.get()},
    };
    std::printf("whole text's extents, median of %d runs, milliseconds\n", runs);
    std::printf("%-26s %12s %12s\n", "", QByteArray::number(characters / 4).constData(),
                QByteArray::number(characters).constData());
    for (const auto& entry : fields) {
        entry.field->resize(200, 30);
        entry.field->show();
        const double quarter = medianMilliseconds(entry.field, characters / 4, runs);
        const double full = medianMilliseconds(entry.field, characters, runs);
        std::printf("%-26s %12.1f %12.1f\n", entry.name, quarter, full);
    }
    return 0;
}
