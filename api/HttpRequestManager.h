#pragma once

#include "ApiError.h"
#include "CustomProperties.h"
#include "SessionMark.h"

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class BaseResponse;
struct HttpOutcome;
class QNetworkAccessManager;
class QNetworkReply;

// The REST transport of the back-end API; every service object owns one.
//
// A path call appends its path to the registry's current base URL, adds "sAppType" and
// "sVersion" to the parameters, enciphers them as compact JSON (GET: the single query item "body";
// POST: the raw Base64 text as body, with no Content-Type) and, when hasCustomHeader is set, sends
// the header set "Tarvo-UserAgent", "Tarvo-AppID" (a new UUID per request), "Authorization" (token
// type, one space, token; left out on the token request), "package", "Accept" - or with
// onlyTokenRequired the Authorization header alone (and a GET then carries no parameters). A
// whole-URL call (isCustomURL) sends the caller's URL with plain parameters, or with the headers
// of httpHeader. Besides these, the HTTP client sends only its own Host, Content-Length,
// Connection, Accept-Encoding and Accept-Language headers and the User-Agent "Tarvo/<version>".
//
// Exactly one of the two callbacks runs per call, later, on the main thread. A path call that
// fails in the network, or whose body is not JSON, reports "VPNApp_ApiError", switches the
// program-wide base URL between primary and secondary and is sent once more before the failure
// callback runs. A JSON reply with a status outside 200-299 fails with an "Error Domain" error.
//
// A call marked with an account's session (SessionMark) is neither sent, nor sent again, nor
// answered once a sign-out has ended that session: neither callback runs, and no "VPNApp_ApiError"
// is reported for it. The mark is checked where the request goes out and where its reply comes in,
// so no caller needs a check of its own.
//
// Calls may be made from any thread; the request is built and sent on the main thread, where the
// network objects live. A manager stays alive until its calls in flight have called back.
class HttpRequestManager : public std::enable_shared_from_this<HttpRequestManager> {
public:
    enum class Method { GET, POST };

    static constexpr int defaultRequestTimeoutMs = 60'000;   // without any bytes moving
    static constexpr int defaultResourceTimeoutMs = 120'000; // the whole transfer

    // Where failed requests are reported: the name of the event ("VPNApp_ApiError"), its
    // properties, and whether who is signed in is still who was when the request was made (false: a
    // sign-in or sign-out came in between, and the event is not the identity's of whoever is signed in
    // now). The application points it at the analytics layer; with none set, nothing is reported.
    // Set it on the main thread before the first request.
    using ErrorSink =
        std::function<void(const QString& event, const QVariantMap& properties, bool sameSession)>;
    static void setErrorSink(ErrorSink sink);

    static std::shared_ptr<HttpRequestManager> create();
    ~HttpRequestManager();
    HttpRequestManager(const HttpRequestManager&) = delete;
    HttpRequestManager& operator=(const HttpRequestManager&) = delete;

    // Set by the service base from the defaults store; the transport never reads it.
    std::optional<QString> accessToken;
    // Header set of whole-URL calls with hasCustomHeader.
    std::optional<QMap<QString, QString>> httpHeader;
    // Per-call flags, set by the caller before a call; read when its request is built.
    bool isCustomURL = false;       // the path is a whole URL; cleared when its reply arrives
    bool hasCustomHeader = false;   // send the header set; cleared once a whole-URL call used it
    bool onlyTokenRequired = false; // Authorization alone; a GET carries no parameters

    // path: relative to the base URL, or a whole URL when isCustomURL is set. parameters:
    // required for a path call. response: an empty reply model, filled before success runs. mark:
    // whose call it is (the services choose; the transport's own callers make nobody's calls).
    void post(const QString& path, const std::optional<QVariantMap>& parameters, HttpSuccess success,
              HttpFailure failure, std::shared_ptr<BaseResponse> response = nullptr,
              SessionMark mark = SessionMark::none());
    void get(const QString& path, const std::optional<QVariantMap>& parameters, HttpSuccess success,
             HttpFailure failure, std::shared_ptr<BaseResponse> response = nullptr,
             SessionMark mark = SessionMark::none());

    // Switches the program-wide base URL after a failed request: from primary to secondary when
    // the failed URL was built on the primary one and the primary is in use, back likewise;
    // otherwise nothing changes and nothing is written.
    static void switchBaseURL(const QString& current, const QString& failedURL);
    // Stores the base URL under "base_url" and makes the stored text the current base URL.
    static void setBaseURL(const QString& url);

    // Calls of every manager that are not over yet: a call counts from post() or get() until the
    // last copy of its callbacks is gone, that is once the one that ran has returned, or with the
    // request or manager that carried it. With none left, no callback can run any more.
    static int callsInFlight();

    int requestTimeoutMs() const { return m_requestTimeoutMs; }
    int resourceTimeoutMs() const { return m_resourceTimeoutMs; }
    // Shorter time-outs for tests.
    void setTimeouts(int requestMs, int resourceMs);

private:
    struct Flags {
        bool isCustomURL;
        bool hasCustomHeader;
        bool onlyTokenRequired;
    };
    struct Call {
        QString path;
        Method method;
        std::optional<QVariantMap> parameters;
        std::shared_ptr<BaseResponse> response;
        SessionMark mark;
        // The session it was made in (whoever's, nobody's included), taken on the main thread.
        AccountSession::Ref madeIn;
    };
    struct Prepared; // a request ready to send, or why it cannot be

    HttpRequestManager() = default;

    void send(const QString& path, const std::optional<QVariantMap>& parameters, Method method,
              HttpSuccess success, HttpFailure failure, std::shared_ptr<BaseResponse> response,
              SessionMark mark);
    // Reads the flags for one request; a whole-URL call uses up hasCustomHeader.
    Flags takeFlags();
    // The request builder: sends exactly one request, or calls the failure callback when none can
    // be formed. retry: this is the first try, which may be sent again.
    void request(const Call& call, bool retry, Flags flags, HttpSuccess success, HttpFailure failure);
    Prepared prepare(const Call& call, const Flags& flags) const;

    void handlePathReply(const HttpOutcome& outcome, const Call& call, bool retry, const QString& urlText,
                         HttpSuccess success, HttpFailure failure);
    void handleWholeURLReply(const HttpOutcome& outcome, const Call& call, HttpSuccess success,
                             HttpFailure failure);
    void deliver(const HttpOutcome& outcome, const Call& call, HttpSuccess success,
                 HttpFailure failure) const;
    static ErrorSink& errorSink();
    static void reportApiError(QNetworkReply* reply, const Call& call, const ApiError& error);

    QNetworkAccessManager* manager();

    std::unique_ptr<QNetworkAccessManager> m_manager; // the session, made on the main thread
    int m_requestTimeoutMs = defaultRequestTimeoutMs;
    int m_resourceTimeoutMs = defaultResourceTimeoutMs;
};
