#pragma once

#include "api/HttpRequestManager.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// The success callback of a service operation: the operation's reply model after its parse. It
// runs for every reply with an HTTP status of 200 to 299, whatever the header's "code" says.
template <class Response> using ServiceSuccess = std::function<void(const std::shared_ptr<Response>&)>;

namespace ServiceCall {

// The transport flags an operation raises before its call. They are never lowered again by a
// service: once raised they stay for the transport's later calls.
enum class Flags {
    HeaderSet,    // hasCustomHeader: the application's header set
    TokenOnly,    // hasCustomHeader and onlyTokenRequired: the Authorization header alone
    LeftAsTheyAre // the operation touches no flag
};

// Raises the flags and sends one call on a service's own transport with a new, empty reply model of
// the operation's class, which the transport parses before success runs. A service without a
// transport sends nothing and calls no callback. mark: whose call it is; every operation says so,
// and one made for the signed-in account takes the session it was made in from its caller.
template <class Response>
void send(const std::shared_ptr<HttpRequestManager>& http, HttpRequestManager::Method method,
          const QString& path, const QVariantMap& parameters, Flags flags, SessionMark mark,
          ServiceSuccess<Response> success, HttpFailure failure) {
    if (!http) {
        return;
    }
    if (flags != Flags::LeftAsTheyAre) {
        http->hasCustomHeader = true;
    }
    if (flags == Flags::TokenOnly) {
        http->onlyTokenRequired = true;
    }
    auto model = std::make_shared<Response>();
    HttpSuccess delivered = [model, success = std::move(success)](const HttpReply&) {
        if (success) {
            success(model);
        }
    };
    if (method == HttpRequestManager::Method::GET) {
        http->get(path, parameters, std::move(delivered), std::move(failure), model, mark);
    } else {
        http->post(path, parameters, std::move(delivered), std::move(failure), model, mark);
    }
}

} // namespace ServiceCall
