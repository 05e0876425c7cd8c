#pragma once

#include "PlatformViewController.h"
#include "platform/Clock.h"

#include <QPointer>

// The window's first content: a plain white view. Two seconds after its view has loaded it hands
// the window over to the main content through the application delegate's main window controller
// (nothing happens when there is none).
class SplashViewController : public PlatformViewController {
    Q_OBJECT
public:
    static constexpr int handOverDelayMs = 2000;

    // clock: runs the hand-over delay.
    explicit SplashViewController(Clock& clock = Clock::system(), QObject* parent = nullptr);

    // A view of the layout that the splash leaves empty.
    QWidget* splashAnimationContainer() const { return m_splashAnimationContainer; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    Clock& m_clock;
    QPointer<QWidget> m_splashAnimationContainer;
};
