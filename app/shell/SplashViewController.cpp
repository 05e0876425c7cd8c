/*
 * Builds a white view with a centred title and, once it has loaded, starts the delay that ends in
 * the main content being shown. The delayed step goes through the application delegate and uses
 * nothing of the splash.
 */
#include "SplashViewController.h"

#include "app/AppDelegate.h"
#include "app/MainWindowInterface.h"
#include "ui/TRLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

SplashViewController::SplashViewController(Clock& clock, QObject* parent)
    : PlatformViewController(parent)
    , m_clock(clock) {}

QWidget* SplashViewController::loadView() {
    auto* view = new QWidget();
    view->setObjectName(QStringLiteral("splashView"));
    auto* layout = new QVBoxLayout(view);
    // This stretch and the one at the end share the spare height, which keeps the title and
    // container vertically centred as a group.
    layout->addStretch();
    auto* name = new TRLabel(QStringLiteral("Tarvo"), view);
    name->setObjectName(QStringLiteral("splashTitle"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: rgb(33,167,244); font-size: 44px; font-weight: bold;"));
    name->setAccessibleName(name->text());
    layout->addWidget(name);
    m_splashAnimationContainer = new QWidget(view);
    m_splashAnimationContainer->setFixedHeight(120);
    layout->addWidget(m_splashAnimationContainer);
    layout->addStretch();
    return view;
}

void SplashViewController::viewDidLoad() {
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);
    // Without this a child widget lets its parent's background show through, and the white set
    // above would not be seen.
    view()->setAutoFillBackground(true);
    // The hand-over does not depend on the splash still being there.
    m_clock.after(handOverDelayMs, QCoreApplication::instance(), [] {
        // The delegate and window controller are looked up when the delay ends, not when it
        // starts, so either may be missing at load time. If one is still missing then, nothing
        // happens.
        AppDelegate* delegate = AppDelegate::shared();
        if (MainWindowInterface* windowController = delegate ? delegate->tarvoWindowController() : nullptr) {
            windowController->showMainContent();
        }
    });
}
