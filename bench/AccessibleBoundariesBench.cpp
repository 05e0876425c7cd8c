// tarvo-bench-accessible-boundaries: the pieces of text a screen reader asks for by offset (here the
// word after the start, the word at the middle and the word before the end) of a text that is one long
// run of white space or of marks between two letters, in each kind of field beside the toolkit's own
// text view holding the same text.
//
//   tarvo-bench-accessible-boundaries [characters] [runs]
//
// Prints for each field and run the median milliseconds (of the runs, 3 unless told) of each question
// at a quarter, a half and the whole of the characters (80,000 unless told), so that the growth shows:
// a cost linear in the run doubles from one column to the next, a quadratic one grows four times.
// The fields' length limits are lifted above the text. Runs offscreen unless a platform is set.
#include "ui/CustomTextField.h"
#include "ui/HintTextView.h"
#include "ui/TRTextField.h"
#include "ui/UiAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    const char* name;
    QString unit;
};
const Run kRuns[] = {
    {"spaces", QStringLiteral(" ")},
    {"tabs", QStringLiteral("\t")},
    {"spaces and tabs", QStringLiteral(" \t")},
    {"marks", QStringLiteral(u"\u0301")},
};

// "a", the run, "b": as many characters in all.
QString textOf(const Run& run, int characters) {
    return QStringLiteral("a") + run.unit.repeated(characters).left(std::max(0, characters - 2)) +
           QStringLiteral("b");
}

struct Question {
    const char* name;
    std::function<void(QAccessibleTextInterface*, int)> ask;
};
const Question kQuestions[] = {
    {"word after 0",
     [](QAccessibleTextInterface* text, int) {
         int start = 0;
         int end = 0;
         text->textAfterOffset(0, QAccessible::WordBoundary, &start, &end);
     }},
    {"word at the middle",
     [](QAccessibleTextInterface* text, int count) {
         int start = 0;
         int end = 0;
         text->textAtOffset(count / 2, QAccessible::WordBoundary, &start, &end);
     }},
    {"word before the end",
     [](QAccessibleTextInterface* text, int count) {
         int start = 0;
         int end = 0;
         text->textBeforeOffset(count, QAccessible::WordBoundary, &start, &end);
     }},
};

void setText(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else {
        qobject_cast<QPlainTextEdit*>(field)->setPlainText(text);
    }
}

double medianMilliseconds(QWidget* field, const Question& question, int runs) {
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
    const int count = text->characterCount();
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        question.ask(text, count);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The toolkit's own view warns at each word before the end of a run of marks (it asks for the offset
// before the text); the figures are what is printed here.
void dropToolkitWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.startsWith(QStringLiteral("QTextCursor::setPosition"))) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qInstallMessageHandler(dropToolkitWarnings);
    const int characters = argc > 1 ? std::max(8, std::atoi(argv[1])) : 80000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    // The toolkit's own text view: its interface is made before the program's are installed.
    auto toolkitView = std::make_unique<QPlainTextEdit>();
    QAccessible::queryAccessibleInterface(toolkitView.get());
    UiAccessibility::install();
    auto line = std::make_unique<CustomTextField>();
    line->setMaxLength(characters);
    auto growing = std::make_unique<TRTextField>();
    growing->setMaxLength(characters);
    auto view = std::make_unique<HintTextView>(QStringLiteral("Say it"));
    view->setMaxLength(characters);
    const struct {
        const char* name;
        QWidget* field;
        QSize size;
    } fields[] = {
        {"the toolkit's text view", toolkitView.get(), {230, 140}},
        {"one-line field", line.get(), {200, 30}},
        {"growing field", growing.get(), {230, 60}},
        {"text view", view.get(), {230, 140}},
    };
    const int sizes[] = {characters / 4, characters / 2, characters};
    std::printf("median of %d runs, milliseconds\n", runs);
    for (const Run& run : kRuns) {
        std::printf("\n\"a\", %s, \"b\"\n%-26s %-20s %10d %10d %10d\n", run.name, "field", "question",
                    sizes[0], sizes[1], sizes[2]);
        for (const auto& entry : fields) {
            entry.field->resize(entry.size);
            entry.field->show();
            for (const Question& question : kQuestions) {
                std::printf("%-26s %-20s", entry.name, question.name);
                for (int size : sizes) {
                    setText(entry.field, textOf(run, size));
                    std::printf(" %10.1f", medianMilliseconds(entry.field, question, runs));
                    std::fflush(stdout);
                }
                std::printf("\n");
            }
            setText(entry.field, QString());
        }
    }
    return 0;
}
