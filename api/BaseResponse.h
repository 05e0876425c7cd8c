#pragma once

#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Base of the reply models (names ending in "Response"). A model is made empty for each call,
// filled at most once by parse() and then handed to the success callback.
//
// Reply envelope the models expect (the transport does not examine it): a JSON object with
// "header" (an object with the integer "code", 0 when the back end accepted the request, and
// "message") and "body" (an object). Callers read "code" and "message" from header themselves.
class BaseResponse {
public:
    BaseResponse() = default;
    BaseResponse(const BaseResponse&) = default;
    BaseResponse& operator=(const BaseResponse&) = default;
    virtual ~BaseResponse() = default;

    QVariantList list;                                   // part of the model; no reply model fills it
    QVariantMap header;                                  // the reply's "header" object
    std::optional<QVariantMap> body = QVariantMap();     // the reply's "body" object
    std::optional<QVariantMap> response = QVariantMap(); // the whole reply, for models that keep it

    // Reads the top-level object of a 2xx reply; the transport calls it before the success
    // callback. Answers false when the reply cannot be read by this model; the transport then
    // calls the failure callback instead (a "HttpRequestManager" error, code -1017). The base
    // reads nothing and accepts every reply.
    virtual bool parse(const QVariantMap& reply);
};
