// tarvo-test-atspi-probe: a window of the toolkit's own widgets for the test of the suite's AT-SPI
// client (AtspiBusTest.cpp), titled "Probe": a field holding "probe text", a button that changes it to
// "pressed", and "probe selection" as what is selected on the display (PRIMARY). It ends when its window is
// closed or it is terminated.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("AtspiProbe"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Probe"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("probe text"), &window);
    field->setAccessibleName(QStringLiteral("Probe field"));
    auto* button = new QPushButton(QStringLiteral("Change"), &window);
    QObject::connect(button, &QPushButton::clicked, field,
                     [field] { field->setText(QStringLiteral("pressed")); });
    layout->addWidget(field);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    field->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("probe selection"), QClipboard::Selection);
    return app.exec();
}
