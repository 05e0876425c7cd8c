#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <functional>
#include <limits>

class AccessTokenResponse;
class Service;

// The access-token gate of the application delegate. Every back-end call that needs the API's
// access token runs its work as a continuation of createAccessToken(): with no token held the gate
// asks the token service for one, with an expired token for a new one, and otherwise it runs the
// continuation at once. The token lives in AccessTokenState::shared() (memory only).
//
// The gate keeps no queue of waiting callers: each call that finds no usable token sends its own
// request, and only a good token reply runs that call's continuation; a failed or dropped reply
// runs nothing and leaves the stored token as it was. Each good reply (re)starts the one refresh
// timer, which asks for a new token when the token's lifetime has run out.
//
// Made on the main thread, where replies, the timer and continuations run. createAccessToken() may
// be called from another thread before any token exists (the launch does so).
class AccessTokenGate : public QObject {
    Q_OBJECT
public:
    using Continuation = std::function<void()>;

    // A timer holds at most this many milliseconds; longer lifetimes refresh after it.
    static constexpr int maximumRefreshIntervalMs = std::numeric_limits<int>::max();

    // service: the locator whose AccessTokenService sends the requests (ask it for id 12 first);
    // it must outlive the gate. clock: runs the refresh timer.
    explicit AccessTokenGate(Service& service, Clock& clock = Clock::system(), QObject* parent = nullptr);

    // The gate: no token -> a first token; an expired one -> a refresh; else completed runs now, on
    // the caller's thread, before the gate returns.
    void createAccessToken(Continuation completed);

    // Asks for a token with the client credentials of Info.plist ("QRT_CLIENT_ID",
    // "QRT_CLIENT_SECRET"); on a refresh the stored refresh token goes into the input too (it is
    // never sent). Nothing is sent when the locator holds no AccessTokenService. On a good reply the
    // record is stored, the refresh timer restarted and completed run once.
    void generateAccessToken(bool withRefreshToken, Continuation completed);

    // True when no creation time is stored, when it lies in the future, or when the lifetime in
    // seconds is less than the whole seconds elapsed since then, as of now (the wall clock).
    static bool isAccessTokenExpired();
    // The same as of the time given.
    static bool isAccessTokenExpired(const QDateTime& now);

    // The refresh timer's target: a refresh with an empty continuation.
    void refreshAccessToken();

    bool isRefreshScheduled() const { return m_refreshSchedule != nullptr; }
    // The interval of the refresh timer in milliseconds (meaningful while it is scheduled).
    int refreshIntervalMs() const { return m_refreshIntervalMs; }

private:
    // Deciphers and checks the token record; stores it and restarts the refresh timer. False (with
    // one debug line that names the field, never a value) when the reply is dropped.
    bool storeTokenRecord(const AccessTokenResponse& reply);
    // (Re)starts the one refresh timer: an earlier schedule is dropped.
    void scheduleRefresh(int milliseconds);

    Service& m_service;
    Clock& m_clock;
    // The context of the scheduled refresh; deleting it cancels the refresh.
    QObject* m_refreshSchedule = nullptr;
    int m_refreshIntervalMs = 0;
};
