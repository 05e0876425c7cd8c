#include "AccountSession.h"

#include <QPointer>
#include <vector>

namespace {

struct Observer {
    QPointer<const QObject> owner;
    bool forTheRun = false;
    std::function<void()> run;
};

std::vector<Observer>& observers() {
    static std::vector<Observer> list;
    return list;
}

// Forgets the observers whose owners are gone.
void dropDeadObservers() {
    std::erase_if(observers(),
                  [](const Observer& observer) { return !observer.forTheRun && !observer.owner; });
}

// The session now; none until the launch's is first asked for.
std::shared_ptr<AccountSession>& currentSession() {
    static std::shared_ptr<AccountSession> session;
    return session;
}

} // namespace

AccountSession::~AccountSession() = default;

std::shared_ptr<AccountSession> AccountSession::current() {
    std::shared_ptr<AccountSession>& session = currentSession();
    if (!session) {
        session.reset(new AccountSession());
    }
    return session;
}

void AccountSession::replaceCurrent() {
    std::shared_ptr<AccountSession>& session = currentSession();
    if (session) {
        session->m_replaced = true;
    }
    // The parts of the replaced session stay with whoever still holds it, and go with the last.
    session.reset(new AccountSession());
}

void AccountSession::end() {
    replaceCurrent();
    dropDeadObservers();
    // A copy: an observer may register another one (it runs from the next sign-out on).
    const std::vector<Observer> now = observers();
    for (const Observer& observer : now) {
        if (observer.forTheRun || observer.owner) {
            observer.run();
        }
    }
}

void AccountSession::beginAccount() {
    replaceCurrent();
}

void AccountSession::onEnd(const QObject* owner, std::function<void()> observer) {
    if (owner && observer) {
        dropDeadObservers(); // screens come and go between sign-outs
        observers().push_back({owner, false, std::move(observer)});
    }
}

void AccountSession::onEndForTheRun(std::function<void()> observer) {
    if (observer) {
        observers().push_back({nullptr, true, std::move(observer)});
    }
}
