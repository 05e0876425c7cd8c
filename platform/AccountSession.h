#pragma once

#include <QPointer>
#include <QtGlobal>
#include <functional>

// Who is signed in, as a session number that every change of it changes: a sign-out, and a sign-in
// (which ends the session of nobody signed in that the launch, or the sign-out before, began). Work
// begun for the account whose answer comes later (a credential-store continuation, a reply that
// saves the account) takes the number when it begins and does nothing when its session has ended
// meanwhile: a late answer never brings a signed-out account back, and nothing asked while nobody
// was signed in lands on the account that signs in next.
//
// The end of an account's session is also the one signal for the account's state kept in memory:
// whoever keeps some (a manager's values, an analytics identity, a request a screen waits for)
// registers here and lets it go when the session ends, so the sign-out names none of them. Main
// thread only.
namespace AccountSession {

using Id = quint64;

// The session now.
Id current();
// True while no change of who is signed in came since `session` was current.
bool isCurrent(Id session);
// A sign-out: the current session is over, and with it everything still waiting for it. The
// observers run once the new session is current, in the order they registered.
void end();
// A sign-in: the session of nobody signed in is over, so whatever was asked in it is no longer
// current. The observers do not run: what nobody's session keeps in memory (the choice picked
// before signing in, the anonymous identity) is no account's state, and the sign-in builds on it.
void beginAccount();

// Runs `observer` at every end of a session from now on, for as long as `owner` lives.
void onEnd(const QObject* owner, std::function<void()> observer);
// The same for the whole run of the process (for the shared instances that are no QObject).
void onEndForTheRun(std::function<void()> observer);

} // namespace AccountSession
