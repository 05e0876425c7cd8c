#pragma once

#include "outside/text/OutsideText.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// What the rest of the program asks of the main window controller (TarvoWindowController): the
// window itself and the sheets that come down from it. The application delegate holds the
// controller through this interface, so that core code (the delegate, the connection manager) shows
// sheets without depending on widgets.
//
// A sheet's completion receives its return code (the alert: 1 for OK or yes, 0 for close). Without
// a main window no sheet is shown and its completion never runs. Main thread only.
class MainWindowInterface : public QObject {
    Q_OBJECT
public:
    using SheetCompletion = std::function<void(int returnCode)>;

    using QObject::QObject;

    // True while the controller has its window.
    virtual bool hasWindow() const = 0;
    // Shows the window, brings it to the front and gives it the keyboard.
    virtual void showWindow() = 0;
    // True while the window is on screen.
    virtual bool isWindowShown() const { return hasWindow(); }
    // The options of the update notice last set up ("quit_enable" true: a mandatory update); none
    // without an update notice.
    virtual std::optional<QVariantMap> updateAlertOptions() const { return std::nullopt; }

    // The alert sheet; options "primary_button" and "secondary_button" (Booleans) choose its buttons.
    // Its message may hold outside text; one of our own is given as a QString.
    virtual void showCustomAlert(const QString& title, const OutsideText& message, const QVariantMap& options,
                                 SheetCompletion completion) = 0;
    void showCustomAlert(const QString& title, const QString& ownMessage, const QVariantMap& options,
                         SheetCompletion completion) {
        showCustomAlert(title, OutsideText::composed(ownMessage, {}), options, std::move(completion));
    }
    // The update notice, with the same arguments: its message is the back end's markup.
    virtual void showUpdateAlert(const QString& title, const OutsideText& markup, const QVariantMap& options,
                                 SheetCompletion completion) = 0;
    // The rating prompt, with the same arguments.
    virtual void showRatingAlert(const QString& title, const QString& message, const QVariantMap& options,
                                 SheetCompletion completion) = 0;
    // The reconnect prompt, a new sheet each time (1 reconnect, 0 cancel).
    virtual void showReconnectAlert(SheetCompletion completion) = 0;

    // Replaces the window's content with the main content (side menu and screens).
    virtual void showMainContent() = 0;

signals:
    // The user asked to quit from the window: its close button, the Quit action or Ctrl+Q.
    void quitRequested();
};
