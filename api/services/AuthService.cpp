/*
 * Pairs each account call with its method, endpoint, parameters and session mark, then passes them
 * all through the private send(). That one function fixes the reply type and the header flag, so a
 * change there affects every call in this class.
 */
#include "AuthService.h"

#include "api/EndpointRegistry.h"

using Endpoint = EndpointRegistry::Endpoint;
using Method = HttpRequestManager::Method;

void AuthService::login(const AuthInput& input, Success success, HttpFailure failure) {
    send(Method::POST, EndpointRegistry::endpoint(Endpoint::user_login), input.loginParameters(),
         SessionMark::none(), std::move(success), std::move(failure));
}

void AuthService::registerDevice(const AuthInput& input, qint64 clientId, AccountSession::Ref session,
                                 Success success, HttpFailure failure) {
    QVariantMap parameters = input.deviceParameters();
    // Inserted directly rather than from input.clientId, which the parameter builders ignore, so
    // the key is present whatever the model holds.
    parameters.insert(QStringLiteral("iClientId"), QVariant::fromValue<qint64>(clientId));
    send(Method::POST, EndpointRegistry::endpoint(Endpoint::user_registerDevice), parameters,
         SessionMark::of(session), std::move(success), std::move(failure));
}

void AuthService::unregisterDevice(const AuthInput& input, qint64 clientId, Success success,
                                   HttpFailure failure) {
    QVariantMap parameters = input.tokenParameters();
    parameters.insert(QStringLiteral("iClientId"), QVariant::fromValue<qint64>(clientId));
    // The session has already ended at this point, so the request carries no mark; the old account
    // is named only by the client id and token the caller passes in.
    send(Method::POST, EndpointRegistry::unregisterDeviceEndpoint(), parameters, SessionMark::none(),
         std::move(success), std::move(failure));
}

void AuthService::getProfile(const GetProfileInput& input, qint64 clientId, AccountSession::Ref session,
                             Success success, HttpFailure failure) {
    // The client id travels in the path, while the model's own fields go as the request
    // parameters.
    send(Method::GET, profilePath(EndpointRegistry::endpoint(Endpoint::user_getProfile), clientId),
         input.toDictionary(), SessionMark::of(session), std::move(success), std::move(failure));
}

void AuthService::forgotPassword(const ResetPasswordInput& input, Success success, HttpFailure failure) {
    send(Method::POST, EndpointRegistry::endpoint(Endpoint::password_forgotPassword), input.toDictionary(),
         SessionMark::none(), std::move(success), std::move(failure));
}

QString AuthService::profilePath(const QString& pathTemplate, qint64 clientId) {
    // replace() edits in place, so it works on a copy and the caller's template stays intact. For
    // example, "a/%d/b" with id 42 gives "a/42/b"; a template without "%d" comes back unchanged.
    return QString(pathTemplate).replace(QStringLiteral("%d"), QString::number(clientId));
}

void AuthService::send(Method method, const QString& path, const QVariantMap& parameters, SessionMark mark,
                       Success success, HttpFailure failure) {
    ServiceCall::send<AuthResponse>(http, method, path, parameters, ServiceCall::Flags::HeaderSet, mark,
                                    std::move(success), std::move(failure));
}
