#pragma once

#include "RequestChannelDelegate.h"
#include "RequestChannelPopupViewController.h"
#include "app/shell/PlatformViewController.h"
#include "platform/Clock.h"

#include <QColor>
#include <QPointer>

// The request-a-channel sheet: a backdrop over the whole main window that fades to a translucent
// dark blue, with the form in its middle. Clicks on the backdrop do nothing. The form's Cancel and
// thank-you OK close the sheet. Main thread only.
class SheetWindowViewController : public PlatformViewController, public RequestChannelDelegate {
    Q_OBJECT
public:
    explicit SheetWindowViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);

    // 0.1 s later the backdrop turns translucent dark blue over one second.
    void fadeInBackground();
    // The backdrop clears and the sheet ends.
    void dismissSheet();

    void requestChannelCancel() override { dismissSheet(); }
    void requestChannelOkWithProperties(const std::optional<QMap<QString, QString>>&) override {
        dismissSheet();
    }

    RequestChannelPopupViewController* popup() const { return m_popup; }
    QColor backgroundColour() const { return m_background; }

protected:
    QWidget* loadView() override;

private:
    void setBackgroundColour(const QColor& colour);

    Clock& m_clock;
    QPointer<RequestChannelPopupViewController> m_popup;
    QColor m_background = Qt::transparent;
};
