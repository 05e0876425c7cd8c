// The floor of the launch benchmark: a minimal Qt window of the main window's size that shows one
// line of text (so that, like any real window, it has loaded a font) and does nothing else, so that
// the program's memory and idle processor time can be read beside what any Qt Widgets window costs
// on the same display.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Floor"));
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(900, 600); // the main window's size
    window.show();
    return app.exec();
}
