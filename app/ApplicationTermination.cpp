#include "ApplicationTermination.h"

#include "AppDelegate.h"

#include <QCoreApplication>

ApplicationTermination::ApplicationTermination(AppDelegate& delegate, std::function<void()> quit,
                                               QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_quit(std::move(quit)) {
    if (!m_quit) {
        m_quit = [] { QCoreApplication::quit(); };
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
