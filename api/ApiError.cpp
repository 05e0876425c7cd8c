/*
 * Builds error values and turns them into readable text. The transport factories put a description
 * into the user information under descriptionKey, and localizedDescription looks for it there. An
 * HTTP status error carries the reply's JSON instead, so it often has no such entry and falls back
 * to a generic text.
 */
#include "ApiError.h"

#include "platform/Localization.h"

#include <QJsonDocument>
#include <QJsonObject>

// These constants are set during static initialisation, so static initialisers in other files must
// not count on them being ready.
const QString ApiError::transportDomain = QStringLiteral("HttpRequestManager");
const QString ApiError::httpStatusDomain = QStringLiteral("Error Domain");
const QString ApiError::descriptionKey = QStringLiteral("NSLocalizedDescription");

namespace {

QString standardDescription(int code) {
    switch (code) {
    case ApiError::Cancelled:
        return L("The request was cancelled.");
    case ApiError::RequestNotFormed:
        return L("The request could not be formed.");
    case ApiError::TimedOut:
        return L("The request timed out.");
    case ApiError::CannotFindHost:
        return L("A server with the specified hostname could not be found.");
    case ApiError::CannotConnectToHost:
        return L("Could not connect to the server.");
    case ApiError::NetworkConnectionLost:
        return L("The network connection was lost.");
    case ApiError::NotConnectedToInternet:
        return L("The Internet connection appears to be offline.");
    case ApiError::BadServerResponse:
        return L("The data couldn't be read because it isn't in the correct format.");
    case ApiError::CannotParseResponse:
        return L("The server's reply could not be read.");
    case ApiError::SecureConnectionFailed:
        return L("A secure connection to the server cannot be made.");
    // Takes Unknown and any code without a case of its own.
    default:
        return L("An unknown error occurred.");
    }
}

} // namespace

ApiError::ApiError(QString domain, int code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo)) {}

ApiError ApiError::transport(int code, const QString& description) {
    return ApiError(transportDomain, code, QVariantMap{{descriptionKey, description}});
}

ApiError ApiError::transport(int code) {
    return transport(code, standardDescription(code));
}

ApiError ApiError::httpStatus(int status, QVariantMap json) {
    return ApiError(httpStatusDomain, status, std::move(json));
}

QString ApiError::localizedDescription() const {
    const auto it = m_userInfo.constFind(descriptionKey);
    // The JSON of an HTTP error may hold this key with another type, such as a number; only real
    // text is used as the description.
    if (it != m_userInfo.cend() && it->typeId() == QMetaType::QString) {
        return it->toString();
    }
    // For httpStatus(404, {}) the untranslated text ends in "(Error Domain error 404.)".
    return L("The operation couldn't be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QString ApiError::description() const {
    const QByteArray userInfo =
        QJsonDocument(QJsonObject::fromVariantMap(m_userInfo)).toJson(QJsonDocument::Compact);
    // The last two texts go in through one arg() call. If they were chained, a marker such as %4
    // inside the description would be replaced by the user information.
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\" UserInfo=%4")
        .arg(m_domain)
        .arg(m_code)
        .arg(localizedDescription(), QString::fromUtf8(userInfo));
}
