#pragma once

#include <QtGlobal>

// The signed-in account's session, as a number that every sign-out changes. Work begun for the
// account whose answer comes later (a credential-store continuation, a reply that saves the account)
// takes the number when it begins and does nothing when a sign-out has ended that session meanwhile:
// a late answer never brings a signed-out account back. Main thread only.
namespace AccountSession {

using Id = quint64;

// The session now.
Id current();
// True while no sign-out came since `session` was current.
bool isCurrent(Id session);
// A sign-out: the current session is over, and with it everything still waiting for it.
void end();

} // namespace AccountSession
