#include "AccountSession.h"

namespace {

AccountSession::Id g_session = 0;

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
}

} // namespace AccountSession
