#pragma once

#include "outside/text/OutsideText.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>
#include <optional>

class QFrame;
class QVBoxLayout;

// A sheet that shows a title, a message and buttons chosen by options: the common shape of the
// alert, update-notice and rating sheets. The main window controller stores the three fields, lets
// the sheet apply them (setupAlertView) and begins it on the main window; the sheet ends itself
// with its return code (QDialog::done). A sheet that comes up puts the keyboard on its main button,
// and is named by its title for assistive technology.
class AlertSheet : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    QString title;       // ours
    OutsideText message; // may hold outside text (a reply's message, the update notice's markup)
    std::optional<QVariantMap> options;

    // Applies title, message and options to the sheet's widgets.
    virtual void setupAlertView() = 0;

protected:
    // The control the keyboard starts on each time the sheet comes up: its main button. None: the
    // first control of the sheet.
    virtual QWidget* mainControl() const { return nullptr; }
    void showEvent(QShowEvent* event) override;

    // The sheet's content: a view filling the sheet and on it a white, grey-bordered box of that
    // width whose object name is boxName. Answers the box's layout, for the texts and buttons.
    QVBoxLayout* buildContentBox(const QString& boxName, int width, QWidget*& view, QFrame*& box);
    // Ends the sheet with the code when it is attached to a window as a sheet; otherwise nothing.
    void endSheet(int returnCode);
};
