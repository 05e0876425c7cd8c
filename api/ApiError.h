#pragma once

#include <QString>
#include <QVariantMap>

// An error value handed to a failure callback: a domain, an integer code and user information.
//
// Domains: "HttpRequestManager" for failures of the transport itself (the request could not be
// formed or sent, the reply is not JSON, the reply model cannot read it), with negative codes in
// the URL-loading style; "Error Domain" for a JSON reply whose HTTP status is outside 200-299, with
// the status as code and the reply's JSON object as user information.
class ApiError {
public:
    // Codes of the "HttpRequestManager" domain.
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        RequestNotFormed = -1000,
        TimedOut = -1001,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        CannotParseResponse = -1017,
        SecureConnectionFailed = -1200,
    };

    static const QString transportDomain;  // "HttpRequestManager"
    static const QString httpStatusDomain; // "Error Domain"
    // The user-information key of a readable description.
    static const QString descriptionKey; // "NSLocalizedDescription"

    ApiError(QString domain, int code, QVariantMap userInfo = {});

    // A transport error with its readable description in the user information.
    static ApiError transport(int code, const QString& description);
    // A transport error with the standard description of its code.
    static ApiError transport(int code);
    // The "Error Domain" error of a JSON reply with a status outside 200-299.
    static ApiError httpStatus(int status, QVariantMap json);

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The description in the user information, else a generic text naming domain and code.
    QString localizedDescription() const;

    // The full description of the error value: domain, code, readable description and user
    // information, e.g. Error Domain=HttpRequestManager Code=-1001 "The request timed out."
    // UserInfo={"NSLocalizedDescription":"The request timed out."}
    QString description() const;

    // The same domain and code without user information.
    ApiError withoutUserInfo() const { return ApiError(m_domain, m_code); }

private:
    QString m_domain;
    int m_code;
    QVariantMap m_userInfo;
};
