#pragma once

#include "api/services/GeneratePSKInput.h"
#include "outside/text/OutsideText.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class Clock;
class ConnectionClass;
class GeneratePSKService;

// The back end's pre-shared key for one dial: the input built from the user's choice, the
// access-token gate, "applications/generate-psk" and its reply codes. 0 hands over the body; 324
// to 326 are refusals (domain "Tarvo.MAC", the header's message); 327 is a refusal that also posts
// "Logout_View_Controller_Notification"; other codes run neither callback. A request that has not
// been answered 30 s after it began (the gate gives no failure of its own) fails with a time-out,
// and a later reply is dropped. A request is for the account signed in when it began
// (AccountSession): after a sign-out it is neither sent nor answered (no body is handed over, no
// logout is posted), and only its time-out ends it. Neither the reply's credentials nor its key reach
// a debug line. Main thread only.
class PreSharedKeyRequest : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30'000;
    static const QString kErrorDomain; // "Tarvo.MAC"

    struct Error {
        QString domain;
        int code = 0;
        OutsideText localizedDescription; // the back end's message, or ours
    };
    using Success = std::function<void(const QVariantMap& body)>;
    using Failure = std::function<void(const Error& error)>;
    // Runs the continuation once the back end's access token is usable (never when it cannot be).
    using TokenGate = std::function<void(std::function<void()> continuation)>;
    using ServiceProvider = std::function<GeneratePSKService*()>;

    PreSharedKeyRequest(ServiceProvider service, TokenGate gate, Clock& clock, QObject* parent = nullptr);

    // The request's parameters for the choice (see GeneratePSKInput); the signature fields are
    // filled from the current time.
    static GeneratePSKInput inputFor(const ConnectionClass& choice);
    // The "sExtras" text of the choice: {"aAdvanceFeatures": [...]} pretty-printed and trimmed;
    // none without features.
    static std::optional<QString> extrasFor(const ConnectionClass& choice);

    // One request; exactly one callback runs at most. A choice without a country (other than a
    // channel) fails at once with code 0.
    void request(const ConnectionClass& choice, Success success, Failure failure);

    // True while a 327 reply rejects the account: from the logout notice it posts until its
    // failure callback has run. The sign-out that notice starts is the back end's, not the user's,
    // and the refusal's own failure path ends the attempt.
    bool isRejectingTheAccount() const { return m_rejectingTheAccount; }

private:
    ServiceProvider m_service;
    TokenGate m_gate;
    Clock& m_clock;
    bool m_rejectingTheAccount = false;
};
