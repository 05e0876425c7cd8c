#include "AccountSession.h"

#include <vector>

namespace {

struct Observer {
    QPointer<const QObject> owner;
    bool forTheRun = false;
    std::function<void()> run;
};

AccountSession::Id g_session = 0;

std::vector<Observer>& observers() {
    static std::vector<Observer> list;
    return list;
}

// Forgets the observers whose owners are gone.
void dropDeadObservers() {
    std::erase_if(observers(),
                  [](const Observer& observer) { return !observer.forTheRun && !observer.owner; });
}

} // namespace

namespace AccountSession {

Id current() {
    return g_session;
}

bool isCurrent(Id session) {
    return session == g_session;
}

void end() {
    ++g_session;
    dropDeadObservers();
    std::vector<Observer>& list = observers();
    // A copy: an observer may register another one (it runs from the next sign-out on).
    const std::vector<Observer> now = list;
    for (const Observer& observer : now) {
        if (observer.forTheRun || observer.owner) {
            observer.run();
        }
    }
}

void beginAccount() {
    ++g_session;
}

void onEnd(const QObject* owner, std::function<void()> observer) {
    if (owner && observer) {
        dropDeadObservers(); // screens come and go between sign-outs
        observers().push_back({owner, false, std::move(observer)});
    }
}

void onEndForTheRun(std::function<void()> observer) {
    if (observer) {
        observers().push_back({nullptr, true, std::move(observer)});
    }
}

} // namespace AccountSession
