#pragma once

#include "ApiError.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

class BaseResponse;
class QNetworkReply;

// What a successful call hands back: the caller's reply model after parsing (null when the
// caller gave none) and the reply's JSON value.
struct HttpReply {
    std::shared_ptr<BaseResponse> model;
    QVariant json;
};

using HttpSuccess = std::function<void(const HttpReply&)>;
using HttpFailure = std::function<void(const ApiError&)>;

// The two callbacks of one call, attached to the request object that carries it: the request
// builder stores them right after the request is made, the reply handling takes them from there.
// It lives as long as the request object (it is that object's child).
class CustomProperties : public QObject {
    Q_OBJECT
public:
    // The request's properties, made empty the first time they are asked for.
    static CustomProperties* of(QNetworkReply* request);

    HttpSuccess success; // empty: absent
    HttpFailure failure; // empty: absent

private:
    explicit CustomProperties(QObject* owner);
};
