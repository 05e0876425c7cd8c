#pragma once

// Helpers of the service tests that run against devserver: the logged requests of a path, their
// header names and deciphered bodies, and a recorder of one typed service call.

#include "DevServerProcess.h"
#include "TransportTestSupport.h"
#include "api/AccessTokenState.h"
#include "api/ApiError.h"
#include "api/EndpointRegistry.h"
#include "api/Misc.h"
#include "platform/Uuid.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace ServiceWireSupport {

// The names of the application's header set, sorted.
inline const QStringList& headerSet() {
    static const QStringList names{"Accept", "Authorization", "Tarvo-AppID", "Tarvo-UserAgent", "package"};
    return names;
}

// Which names of the header set a logged request carried, sorted.
inline QStringList headerSetNames(const QJsonObject& entry) {
    QStringList names;
    for (const QJsonValue& header : entry.value("headers").toArray()) {
        const QString name = header.toArray().at(0).toString();
        for (const QString& known : headerSet()) {
            if (name.compare(known, Qt::CaseInsensitive) == 0) {
                names.append(known);
            }
        }
    }
    names.sort();
    return names;
}

// Points the registry at the server, with a known access token for the Authorization header.
inline void useDevServer(const DevServerProcess& devserver) {
    EndpointRegistry::resetToDefaults();
    EndpointRegistry::setPrimaryBaseURL(devserver.baseURL(true));
    EndpointRegistry::setSecondaryBaseURL(devserver.baseURL(false));
    EndpointRegistry::setCurrentBaseURL(devserver.baseURL(true));
    AccessTokenState::shared().qrt_tokenType = "Bearer";
    AccessTokenState::shared().qrt_accessToken = "test-access-token";
}

// The last logged request whose path is "/api/" + path.
inline std::optional<QJsonObject> lastRequest(const DevServerProcess& devserver, const QString& path) {
    std::optional<QJsonObject> found;
    for (const QJsonObject& entry : devserver.log()) {
        if (entry.value("path").toString() == "/api/" + path) {
            found = entry;
        }
    }
    return found;
}

// Records the callbacks of one service call.
template <class Response> struct Call {
    int successes = 0;
    int failures = 0;
    std::shared_ptr<Response> model;
    std::optional<ApiError> error;

    std::function<void(const std::shared_ptr<Response>&)> success() {
        return [this](const std::shared_ptr<Response>& value) {
            ++successes;
            model = value;
        };
    }
    HttpFailure failure() {
        return [this](const ApiError& value) {
            ++failures;
            error = value;
        };
    }
    [[nodiscard]] bool wait() {
        return TestSupport::waitUntil([this] { return successes + failures > 0; });
    }
    // The header's "code" of a successful call; -1 without one.
    int code() const { return model ? model->header.value("code", -1).toInt() : -1; }
};

} // namespace ServiceWireSupport
