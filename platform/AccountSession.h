#pragma once

#include <QPointer>
#include <QtGlobal>
#include <functional>

// The signed-in account's session, as a number that every sign-out changes. Work begun for the
// account whose answer comes later (a credential-store continuation, a reply that saves the account)
// takes the number when it begins and does nothing when a sign-out has ended that session meanwhile:
// a late answer never brings a signed-out account back.
//
// The end of a session is also the one signal for the account's state kept in memory: whoever keeps
// some (a manager's values, an analytics identity, a request a screen waits for) registers here and
// lets it go when the session ends, so the sign-out names none of them. Main thread only.
namespace AccountSession {

using Id = quint64;

// The session now.
Id current();
// True while no sign-out came since `session` was current.
bool isCurrent(Id session);
// A sign-out: the current session is over, and with it everything still waiting for it. The
// observers run once the new session is current, in the order they registered.
void end();

// Runs `observer` at every end of a session from now on, for as long as `owner` lives.
void onEnd(const QObject* owner, std::function<void()> observer);
// The same for the whole run of the process (for the shared instances that are no QObject).
void onEndForTheRun(std::function<void()> observer);

} // namespace AccountSession
