#include "HttpRequestManager.h"

#include "AccessTokenState.h"
#include "BaseResponse.h"
#include "CryptoHelper.h"
#include "EndpointRegistry.h"
#include "HttpOutcome.h"
#include "ServiceAddress.h"
#include "UrlEncoding.h"
#include "api/ApiLog.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Uuid.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#endif

namespace {

const char* const kTimedOutProperty = "tarvoTimedOut";

// Calls may be made off the main thread, and their tickets end on it.
std::atomic<int> callsInFlightCount{0};

// Counts one call as in flight for as long as it lives.
class InFlightTicket {
public:
    InFlightTicket() { ++callsInFlightCount; }
    ~InFlightTicket() { --callsInFlightCount; }
    InFlightTicket(const InFlightTicket&) = delete;
    InFlightTicket& operator=(const InFlightTicket&) = delete;
};

// Ties both callbacks of a call to one ticket: the call is in flight while either of them lives.
void holdTicket(HttpSuccess& success, HttpFailure& failure) {
    const auto ticket = std::make_shared<InFlightTicket>();
    success = [ticket, inner = std::move(success)](const HttpReply& reply) {
        if (inner) {
            inner(reply);
        }
    };
    failure = [ticket, inner = std::move(failure)](const ApiError& error) {
        if (inner) {
            inner(error);
        }
    };
}

// Lets a call's callbacks run only while its session lasts: whatever path its answer takes (a reply,
// a request that could not be formed), a sign-out meanwhile silences it.
void holdToSession(const SessionMark& mark, HttpSuccess& success, HttpFailure& failure) {
    if (!mark.isAccountBound()) {
        return;
    }
    success = [mark, inner = std::move(success)](const HttpReply& reply) {
        if (inner && mark.isLive()) {
            inner(reply);
        }
    };
    failure = [mark, inner = std::move(failure)](const ApiError& error) {
        if (inner && mark.isLive()) {
            inner(error);
        }
    };
}

QByteArray methodName(HttpRequestManager::Method method) {
    return method == HttpRequestManager::Method::GET ? QByteArrayLiteral("GET") : QByteArrayLiteral("POST");
}

// The value kinds that compact JSON can carry.
bool isJsonValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    case QMetaType::Double:
        return std::isfinite(value.toDouble());
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const auto list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), isJsonValue);
    }
    case QMetaType::QVariantMap: {
        const auto map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), isJsonValue);
    }
    default:
        return false;
    }
}

// The client's own User-Agent (the per-request "Tarvo-UserAgent" header is separate).
QByteArray clientUserAgent() {
    const auto version = Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString"));
    return version ? QByteArrayLiteral("Tarvo/") + version->toUtf8() : QByteArrayLiteral("Tarvo");
}

} // namespace

// A request ready to send, or the error that says why none can be.
struct HttpRequestManager::Prepared {
    std::optional<ApiError> error;
    QString urlText; // the URL before encoding: base URL and path, or the caller's URL
    QNetworkRequest request;
    QByteArray verb;
    QByteArray body;
    bool hasBody = false;
    bool formBody = false;
};

int HttpRequestManager::callsInFlight() {
    return callsInFlightCount.load();
}

std::shared_ptr<HttpRequestManager> HttpRequestManager::create() {
    // The network objects belong to the main thread, and a manager may go away inside one of its
    // own reply handlers: it is always deleted later, on the main thread.
    // The queued call owns the manager: should the program end before the call runs, Qt destroys the
    // pending call as the application object goes, and the manager with it.
    return std::shared_ptr<HttpRequestManager>(new HttpRequestManager(), [](HttpRequestManager* manager) {
        if (auto* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [owned = std::shared_ptr<HttpRequestManager>(manager)]() mutable { owned.reset(); },
                Qt::QueuedConnection);
        } else {
            delete manager;
        }
    });
}

HttpRequestManager::~HttpRequestManager() = default;

QNetworkAccessManager* HttpRequestManager::manager() {
    // Made on first use, on the main thread: a service may be constructed on another thread.
    if (!m_manager) {
        m_manager = std::make_unique<QNetworkAccessManager>();
    }
    return m_manager.get();
}

void HttpRequestManager::setTimeouts(int requestMs, int resourceMs) {
    m_requestTimeoutMs = requestMs;
    m_resourceTimeoutMs = resourceMs;
}

void HttpRequestManager::post(const QString& path, const std::optional<QVariantMap>& parameters,
                              HttpSuccess success, HttpFailure failure,
                              std::shared_ptr<BaseResponse> response, SessionMark mark) {
    send(path, parameters, Method::POST, std::move(success), std::move(failure), std::move(response), mark);
}

void HttpRequestManager::get(const QString& path, const std::optional<QVariantMap>& parameters,
                             HttpSuccess success, HttpFailure failure, std::shared_ptr<BaseResponse> response,
                             SessionMark mark) {
    send(path, parameters, Method::GET, std::move(success), std::move(failure), std::move(response), mark);
}

HttpRequestManager::Flags HttpRequestManager::takeFlags() {
    const Flags flags{isCustomURL, hasCustomHeader, onlyTokenRequired};
    if (flags.isCustomURL && flags.hasCustomHeader) {
        hasCustomHeader = false;
    }
    return flags;
}

void HttpRequestManager::send(const QString& path, const std::optional<QVariantMap>& parameters,
                              Method method, HttpSuccess success, HttpFailure failure,
                              std::shared_ptr<BaseResponse> response, SessionMark mark) {
    holdToSession(mark, success, failure);
    holdTicket(success, failure);
    const Flags flags = takeFlags();
    Call call{path, method, parameters, std::move(response), mark, 0};
    if (!flags.isCustomURL && call.parameters) {
        call.parameters->insert(QStringLiteral("sAppType"), QStringLiteral("Premium"));
        if (const auto version = Bundle::main().infoString(QStringLiteral("CFBundleShortVersionString"))) {
            call.parameters->insert(QStringLiteral("sVersion"), *version);
        }
    }
    if (Dispatch::isMainThread()) {
        call.madeIn = AccountSession::current();
        request(call, true, flags, std::move(success), std::move(failure));
        return;
    }
    // Built off the main thread (the launch-time token request): hop before touching the network.
    Dispatch::toMain([self = shared_from_this(), call, flags, success = std::move(success),
                      failure = std::move(failure)]() mutable {
        call.madeIn = AccountSession::current();
        self->request(call, true, flags, std::move(success), std::move(failure));
    });
}

HttpRequestManager::Prepared HttpRequestManager::prepare(const Call& call, const Flags& flags) const {
    Prepared prepared;
    auto fail = [&prepared](const QString& why) {
        prepared.error = ApiError::transport(ApiError::RequestNotFormed, why);
        return prepared;
    };
    const bool isGet = call.method == Method::GET;

    // 1-2. The URL text, percent-encoded with the URL-query allowed set.
    prepared.urlText = flags.isCustomURL ? call.path : EndpointRegistry::currentBaseURL() + call.path;
    const QString& urlText = prepared.urlText;
    QByteArray url = UrlEncoding::encodeURLText(urlText).value_or(urlText.toUtf8());

    QList<std::pair<QByteArray, QByteArray>> headers;
    auto addHeader = [&headers](const QByteArray& name, const QByteArray& value) {
        headers.append({name, value});
    };
    QByteArray query;
    if (flags.isCustomURL) {
        // 3. Whole URL: the caller's headers and no parameters, or plain parameters and no headers.
        if (flags.hasCustomHeader) {
            const auto set = httpHeader.value_or(QMap<QString, QString>());
            for (auto it = set.cbegin(); it != set.cend(); ++it) {
                addHeader(it.key().toUtf8(), it.value().toUtf8());
            }
        } else if (call.parameters && !call.parameters->isEmpty()) {
            const auto encoded = UrlEncoding::encodeParameters(*call.parameters);
            if (!encoded) {
                return fail(QStringLiteral("The request's parameters cannot be written as a query."));
            }
            if (isGet) {
                query = *encoded;
            } else {
                prepared.body = *encoded;
                prepared.hasBody = true;
                prepared.formBody = true;
            }
        }
    } else {
        // 4. Path call: the header set.
        if (!call.parameters) {
            return fail(QStringLiteral("A path call needs a parameter dictionary."));
        }
        if (flags.hasCustomHeader) {
            const QByteArray authorization = AccessTokenState::shared().authorizationValue().toUtf8();
            if (flags.onlyTokenRequired) {
                addHeader("Authorization", authorization);
            } else {
                addHeader("Tarvo-UserAgent", EndpointRegistry::appUserAgent().toUtf8());
                addHeader("Tarvo-AppID", Uuid::makeString().toLatin1());
                if (call.path != EndpointRegistry::accessTokenEndpoint()) {
                    addHeader("Authorization", authorization);
                }
                addHeader("package", "com.mac.tarvo");
                addHeader("Accept", "application/vnd.acme.v1+json");
            }
        }
        // 5. Payload: enciphered compact JSON.
        if (!(isGet && flags.onlyTokenRequired)) {
            const QVariant asVariant(*call.parameters);
            if (!isJsonValue(asVariant)) {
                return fail(QStringLiteral("The request's parameters cannot be written as JSON."));
            }
            const QByteArray json =
                QJsonDocument(QJsonObject::fromVariantMap(*call.parameters)).toJson(QJsonDocument::Compact);
            const auto enciphered = CryptoHelper::encrypt(QString::fromUtf8(json));
            if (!enciphered) {
                return fail(QStringLiteral("The request's body cannot be enciphered."));
            }
            if (isGet) {
                query = "body=" + UrlEncoding::encodeComponent(*enciphered);
            } else {
                prepared.body = enciphered->toLatin1();
                prepared.hasBody = true;
            }
        }
    }
    if (!query.isEmpty()) {
        url += (url.contains('?') ? '&' : '?') + query;
    }

    const QUrl target = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!target.isValid() || target.isRelative() || target.host().isEmpty()) {
        return fail(QStringLiteral("The request's URL cannot be formed."));
    }
    if (!ServiceAddress::isAllowed(target)) {
        return fail(
            QStringLiteral("The request's address is not allowed: plain http only reaches this computer."));
    }

    QNetworkRequest request(target);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    request.setHeader(QNetworkRequest::UserAgentHeader, clientUserAgent());
    if (prepared.formBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    }
    request.setTransferTimeout(m_requestTimeoutMs);
#if QT_CONFIG(ssl)
    if (target.scheme() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        request.setSslConfiguration(tls);
    }
#endif
    prepared.request = request;
    prepared.verb = methodName(call.method);
    return prepared;
}

void HttpRequestManager::request(const Call& call, bool retry, Flags flags, HttpSuccess success,
                                 HttpFailure failure) {
    if (!call.mark.isLive()) {
        // The account it was made for is signed out: its identity goes nowhere, and nobody hears of
        // it. A whole-URL call is over, so its flag is cleared as a reply would.
        qCDebug(lcApi).noquote()
            << "HttpRequestManager:"
            << QStringLiteral("not sent: %1 was made for a signed-out account").arg(call.path);
        if (flags.isCustomURL) {
            isCustomURL = false;
        }
        return;
    }
    Prepared prepared = prepare(call, flags);
    if (prepared.error) {
        // Nothing is sent. A whole-URL call is over, so its flag is cleared as a reply would.
        qCDebug(lcApi).noquote() << "HttpRequestManager:"
                                 << QStringLiteral("not sent: ") + prepared.error->localizedDescription();
        if (flags.isCustomURL) {
            isCustomURL = false;
        }
        Dispatch::toMain([failure = std::move(failure), error = *prepared.error] {
            if (failure) {
                failure(error);
            }
        });
        return;
    }

    QNetworkReply* reply = nullptr;
    if (prepared.formBody) {
        reply = manager()->post(prepared.request, prepared.body);
    } else if (call.method == Method::GET) {
        reply = manager()->get(prepared.request);
    } else {
        // A custom verb keeps the client from adding a Content-Type of its own to the body.
        reply = manager()->sendCustomRequest(prepared.request, prepared.verb, prepared.body);
    }

    CustomProperties* properties = CustomProperties::of(reply);
    properties->success = std::move(success);
    properties->failure = std::move(failure);

    // The whole transfer has its own limit on top of the per-request idle time-out.
    auto* resourceTimer = new QTimer(reply);
    resourceTimer->setSingleShot(true);
    QObject::connect(resourceTimer, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOutProperty, true);
        reply->abort();
    });
    resourceTimer->start(m_resourceTimeoutMs);

    // The reply keeps the manager alive until it has finished. The handler then lets go of it: the
    // reply lives on until its deferred delete, and the manager owns the reply (through its network
    // session), so a program ending before that delete would otherwise keep both as a cycle.
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [keepAlive = shared_from_this(), reply, call, retry, urlText = prepared.urlText,
         wholeURL = flags.isCustomURL]() mutable {
            const std::shared_ptr<HttpRequestManager> self = std::move(keepAlive);
            reply->deleteLater();
            const HttpOutcome outcome = HttpOutcome::read(reply, reply->property(kTimedOutProperty).toBool());
            CustomProperties* replyProperties = CustomProperties::of(reply);
            HttpSuccess onSuccess = std::move(replyProperties->success);
            HttpFailure onFailure = std::move(replyProperties->failure);
            if (!call.mark.isLive()) {
                // A reply for a signed-out account: neither handled nor tried again.
                qCDebug(lcApi).noquote()
                    << "HttpRequestManager:"
                    << QStringLiteral("a reply of %1 came after its account signed out: dropped")
                           .arg(call.path);
                if (wholeURL) {
                    self->isCustomURL = false;
                }
                return;
            }
            if (outcome.failure) {
                reportApiError(reply, call, *outcome.failure);
            }
            if (wholeURL) {
                self->handleWholeURLReply(outcome, call, std::move(onSuccess), std::move(onFailure));
            } else {
                self->handlePathReply(outcome, call, retry, urlText, std::move(onSuccess),
                                      std::move(onFailure));
            }
        });
}

void HttpRequestManager::handlePathReply(const HttpOutcome& outcome, const Call& call, bool retry,
                                         const QString& urlText, HttpSuccess success, HttpFailure failure) {
    if (!outcome.failure) {
        deliver(outcome, call, std::move(success), std::move(failure));
    } else if (retry) {
        // The first try failed: the other base URL, and one more request.
        switchBaseURL(EndpointRegistry::currentBaseURL(), urlText);
        request(call, false, takeFlags(), std::move(success), std::move(failure));
    } else if (failure) {
        failure(*outcome.failure);
    }
}

void HttpRequestManager::handleWholeURLReply(const HttpOutcome& outcome, const Call& call,
                                             HttpSuccess success, HttpFailure failure) {
    isCustomURL = false; // before any callback runs
    if (!outcome.failure) {
        deliver(outcome, call, std::move(success), std::move(failure));
    } else if (failure) {
        // A body of zero bytes gives the error's domain and code alone.
        failure(outcome.emptyBody ? outcome.failure->withoutUserInfo() : *outcome.failure);
    }
}

void HttpRequestManager::deliver(const HttpOutcome& outcome, const Call& call, HttpSuccess success,
                                 HttpFailure failure) const {
    const bool isObject = outcome.json.typeId() == QMetaType::QVariantMap;
    if (outcome.status < 200 || outcome.status > 299) {
        if (failure) {
            failure(ApiError::httpStatus(outcome.status, isObject ? outcome.json.toMap() : QVariantMap()));
        }
        return;
    }
    if (call.response && isObject) {
        const QVariantMap object = outcome.json.toMap();
        const auto header = object.constFind(QStringLiteral("header"));
        const bool headerReadable = header == object.cend() || header->typeId() == QMetaType::QVariantMap;
        if (!headerReadable || !call.response->parse(object)) {
            qCDebug(lcApi).noquote()
                << "HttpRequestManager:"
                << QStringLiteral("a reply of %1 cannot be read by its model").arg(call.path);
            if (failure) {
                failure(ApiError::transport(ApiError::CannotParseResponse));
            }
            return;
        }
    }
    if (success) {
        success(HttpReply{call.response, outcome.json});
    }
}

void HttpRequestManager::reportApiError(QNetworkReply* reply, const Call& call, const ApiError& error) {
    const QVariantMap properties{
        {QStringLiteral("App_APIUrl"), QString::fromUtf8(reply->request().url().toEncoded())},
        {QStringLiteral("App_EndPoint"), call.path},
        {QStringLiteral("App_HttpMethod"), QString::fromLatin1(methodName(call.method))},
        {QStringLiteral("App_ErrorMessage"), error.localizedDescription()},
        {QStringLiteral("App_APIErrorCode"), QString::number(error.code())},
    };
    if (const ErrorSink& sink = errorSink()) {
        // A request of the session before (the signed-out account's unregistration, say) is not
        // the account's that signed in since.
        sink(QStringLiteral("VPNApp_ApiError"), properties, call.madeIn && call.madeIn->isCurrent());
    }
}

HttpRequestManager::ErrorSink& HttpRequestManager::errorSink() {
    static ErrorSink sink;
    return sink;
}

void HttpRequestManager::setErrorSink(ErrorSink sink) {
    errorSink() = std::move(sink);
}

void HttpRequestManager::switchBaseURL(const QString& current, const QString& failedURL) {
    const QString primary = EndpointRegistry::primaryBaseURL();
    const QString secondary = EndpointRegistry::secondaryBaseURL();
    QString next;
    bool isPrimary = false;
    if (failedURL.contains(primary) && current == primary) {
        next = secondary;
        isPrimary = false;
    } else if (failedURL.contains(secondary) && current == secondary) {
        next = primary;
        isPrimary = true;
    } else {
        return;
    }
    setBaseURL(next);
    EndpointRegistry::isBaseURLPrimaryKey.set(isPrimary);
}

void HttpRequestManager::setBaseURL(const QString& url) {
    EndpointRegistry::baseURLKey.set(url);
    if (const auto stored = EndpointRegistry::baseURLKey.coerced()) {
        EndpointRegistry::setCurrentBaseURL(*stored);
    }
}
