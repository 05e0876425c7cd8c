#pragma once

#include "platform/AccountSession.h"

#include <utility>

// Whose a back-end request is. A request made for the signed-in account (it carries the account's
// identity, or its reply writes account data) is marked with the account's session when it is made;
// once a sign-out has ended that session the transport neither sends it nor hands its reply, success
// or failure, to anyone. A request whose reply writes account data while nobody is signed in (the
// anonymous cut-off times) is marked with nobody's session, which the next sign-in ends. A request
// that is nobody's (the catalogue, help articles, the public address, the configuration) carries no
// mark and is never held back. Main thread only.
class SessionMark {
public:
    // A request of no account.
    static SessionMark none() { return SessionMark(nullptr); }
    // A request of the account whose session this is.
    static SessionMark of(AccountSession::Ref session) { return SessionMark(std::move(session)); }

    // True unless the request is an account's (or nobody's) whose session has ended.
    bool isLive() const { return !m_session || m_session->isCurrent(); }
    bool isAccountBound() const { return m_session != nullptr; }

private:
    explicit SessionMark(AccountSession::Ref session)
        : m_session(std::move(session)) {}

    // None for a request of no account.
    AccountSession::Ref m_session;
};
