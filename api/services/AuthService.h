#pragma once

#include "AuthInput.h"
#include "AuthResponse.h"
#include "GetProfileInput.h"
#include "ResetPasswordInput.h"
#include "ServiceCall.h"
#include "api/BaseService.h"

// The account calls of the back end: sign-in, device registration and unregistration, profile
// and password reset. Each sends the application's header set (the flag stays on once set) on the
// endpoint path current at the moment of the call, and hands a new AuthResponse to success. The
// device registration and the profile are the account's calls: each is marked with the session its
// caller made it in. The sign-in and the password reset (no account yet) and the unregistration
// (the sign-out's own call, made after it ended the session, on purpose with the old account's
// identity) are nobody's. Locator id 0.
class AuthService : public BaseService {
public:
    using Success = ServiceSuccess<AuthResponse>;

    // POST "user_login" with the sign-in parameters.
    void login(const AuthInput& input, Success success, HttpFailure failure);
    // POST "user_registerDevice" with the device parameters and "iClientId".
    void registerDevice(const AuthInput& input, qint64 clientId, AccountSession::Ref session, Success success,
                        HttpFailure failure);
    // POST "devices/unregister" with the token parameters and "iClientId".
    void unregisterDevice(const AuthInput& input, qint64 clientId, Success success, HttpFailure failure);
    // GET "user_getProfile" with the client id in place of its "%d".
    void getProfile(const GetProfileInput& input, qint64 clientId, AccountSession::Ref session,
                    Success success, HttpFailure failure);
    // POST "password_forgotPassword".
    void forgotPassword(const ResetPasswordInput& input, Success success, HttpFailure failure);

    // The path template with every "%d" replaced, as text, by the decimal client id. The template
    // comes from the remote endpoint configuration and is never used as a format.
    static QString profilePath(const QString& pathTemplate, qint64 clientId);

private:
    void send(HttpRequestManager::Method method, const QString& path, const QVariantMap& parameters,
              SessionMark mark, Success success, HttpFailure failure);
};
