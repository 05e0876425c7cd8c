// tarvo-bench-growing-field: what a typed key costs in a growing field (the sign-in's account, the
// password shown, the help form's e-mail) and in the help ticket's text view after a megabyte of short
// lines was pasted into it: the key and the layout it asks for (the field measures its text again).
// Each field once as the program builds it, its length limit cutting the paste, and once with no limit
// (as before the limits: the megabyte stays).
//
//   tarvo-bench-growing-field [keys]
//
// Prints the median milliseconds of the keys (5 unless told) and the characters the field held. Runs
// offscreen unless a platform is set.
#include "ui/FieldLimits.h"
#include "ui/HintTextView.h"
#include "ui/TRTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Field {
    const char* name;
    std::function<TextOnlyPlainTextEdit*()> make;
    int limit;
};

// The median milliseconds of a key typed at the end of what the field holds, its layout done.
double medianKeyMilliseconds(TextOnlyPlainTextEdit* field, int keys) {
    std::vector<double> times;
    for (int key = 0; key < keys; ++key) {
        const Clock::time_point start = Clock::now();
        QTest::keyClick(field, Qt::Key_X);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        field->parentWidget()->layout()->activate();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Offscreen, every window shown says its platform cannot pass size hints on; the figures are what is
// printed here.
void dropPlatformNotes(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.contains(QStringLiteral("propagateSizeHints"))) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    qInstallMessageHandler(dropPlatformNotes);
    const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Field fields[] = {
        {"account (growing)", [] { return new TRTextField(); }, FieldLimits::accountName},
        {"password shown (growing)", [] { return new TRTextField(); }, FieldLimits::password},
        {"help e-mail (growing)", [] { return new TRTextField(); }, FieldLimits::emailAddress},
        {"ticket (text view)", [] { return new HintTextView(QStringLiteral("Describe it")); },
         FieldLimits::message},
    };
    const QString megabyte = QStringLiteral("line of a log\n").repeated(1024 * 1024 / 14);
    std::printf("a key after a megabyte pasted, median of %d keys, milliseconds (characters held)\n", keys);
    std::printf("%-28s %22s %22s\n", "field", "no limit", "its limit");
    for (const Field& entry : fields) {
        std::printf("%-28s", entry.name);
        for (const int limit : {std::numeric_limits<int>::max(), entry.limit}) {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            TextOnlyPlainTextEdit* field = entry.make();
            field->setMaxLength(limit);
            layout->addWidget(field);
            layout->addStretch(1);
            window.resize(400, 300);
            window.show();
            field->setFocus();
            auto* copied = new QMimeData();
            copied->setText(megabyte);
            QGuiApplication::clipboard()->setMimeData(copied);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const double milliseconds = medianKeyMilliseconds(field, keys);
            std::printf(" %12.1f (%7lld)", milliseconds,
                        static_cast<long long>(field->document()->characterCount() - 1));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    return 0;
}
