#include "ApplicationTermination.h"

#include "AppDelegate.h"

#include <QCoreApplication>

ApplicationTermination::ApplicationTermination(AppDelegate& delegate, std::function<void()> quit,
                                               QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_quit(std::move(quit)) {
    if (!m_quit) {
        // Every event loop is left, nested ones too, whatever window is up. QCoreApplication::quit()
        // would only ask: it closes the windows first and gives up when one refuses, as an alert
        // sheet with only OK does, and the program would go on after its will-terminate steps.
        m_quit = [] { QCoreApplication::exit(0); };
    }
    connect(&delegate, &AppDelegate::terminationReply, this, [this](bool terminateNow) {
        if (!m_waitingForAnswer) {
            return;
        }
        m_waitingForAnswer = false;
        if (terminateNow) {
            terminate();
        }
    });
    connect(&delegate, &AppDelegate::quitRequested, this, &ApplicationTermination::requestQuit);
}

void ApplicationTermination::requestQuit() {
    if (m_terminating || m_waitingForAnswer) {
        return; // one question at a time
    }
    if (m_delegate.confirmQuit() == AppDelegate::TerminateReply::Now) {
        terminate();
        return;
    }
    m_waitingForAnswer = true;
}

void ApplicationTermination::terminateWithoutAsking() {
    terminate();
}

void ApplicationTermination::terminate() {
    if (m_terminating) {
        return;
    }
    m_terminating = true;
    m_delegate.applicationWillTerminate();
    m_quit();
}
