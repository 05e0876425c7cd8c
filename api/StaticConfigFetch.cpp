/*
 * Fetches two static JSON files through services the locator has already made, and reports to an
 * optional callback whether each was used. The endpoint file takes effect inside its reply model,
 * so the handler here only checks its shape and reports. The global file needs a further step: its
 * enciphered text is opened first and then passed to the entity. The locator's loaders for both
 * services must have run before a fetch is asked for.
 */
#include "StaticConfigFetch.h"

#include "ApiUrlResponse.h"
#include "ApiUrlService.h"
#include "EncipheredObject.h"
#include "GlobalConfigEntity.h"
#include "GlobalConfigResponse.h"
#include "GlobalConfigService.h"
#include "Service.h"
#include "api/ApiLog.h"
#include "platform/Bundle.h"

// Both paths start with a slash and are joined to the base address as they are, so the base should
// end without one.
const QString StaticConfigFetch::endpointConfigurationPath = QStringLiteral("/premium/mac/6.3.0/config.json");
const QString StaticConfigFetch::globalConfigurationPath = QStringLiteral("/premium/mac/global-config.json");

namespace {

bool isObject(const HttpReply& reply) {
    return reply.json.typeId() == QMetaType::QVariantMap;
}

void finish(const StaticConfigFetch::Finished& finished, bool used) {
    // An empty std::function throws when called, and both fetches take an empty callback by
    // default.
    if (finished) {
        finished(used);
    }
}

// The failure callback of a fetch: one line, and nothing changes.
HttpFailure failed(const QString& file, StaticConfigFetch::Finished finished) {
    return [file, finished = std::move(finished)](const ApiError& error) {
        qCDebug(lcApi).noquote() << "StaticConfigFetch:"
                                 << QStringLiteral("the %1 could not be fetched (%2 %3)")
                                        .arg(file, error.domain())
                                        .arg(error.code());
        finish(finished, false);
    };
}

} // namespace

StaticConfigFetch::StaticConfigFetch(Service& service)
    : m_service(service)
    , m_staticBaseURL(Bundle::main()
                          .infoString(QStringLiteral("TarvoStaticBaseURL"))
                          .value_or(QStringLiteral("http://127.0.0.1:8787"))) {}

void StaticConfigFetch::getAllApis(Finished finished) {
    // The local shared pointer keeps the service alive until this method returns.
    const std::shared_ptr<ApiUrlService> service = m_service.apiUrlService;
    // A skipped fetch ends here without calling finished, so a caller cannot count on the callback
    // to learn of it.
    if (!service || !service->http) {
        return;
    }
    // Set before the request is made, because the address passed is already whole.
    service->http->isCustomURL = true;
    service->http->get(
        m_staticBaseURL + endpointConfigurationPath, QVariantMap(),
        [finished](const HttpReply& reply) {
            // The reply model has already replaced the registry, unless the file is no object.
            if (!isObject(reply)) {
                qCDebug(lcApi).noquote()
                    << "StaticConfigFetch:"
                    << QStringLiteral("the endpoint configuration is not a JSON object; nothing changes");
            }
            finish(finished, isObject(reply));
        },
        failed(QStringLiteral("endpoint configuration"), finished), std::make_shared<ApiUrlResponse>());
}

void StaticConfigFetch::getGlobalConfig(Finished finished) {
    const std::shared_ptr<GlobalConfigService> service = m_service.globalConfigService;
    if (!service || !service->http) {
        return;
    }
    service->http->isCustomURL = true;
    service->http->get(
        m_staticBaseURL + globalConfigurationPath, QVariantMap(),
        [finished](const HttpReply& reply) {
            // The cast gives null both for an absent model and for one of another class, so the
            // dereference below is reached only with a usable one.
            const auto model = std::dynamic_pointer_cast<GlobalConfigResponse>(reply.model);
            if (!isObject(reply) || !model) {
                qCDebug(lcApi).noquote()
                    << "StaticConfigFetch:"
                    << QStringLiteral("the global configuration is not a JSON object; nothing changes");
                finish(finished, false);
                return;
            }
            // The function is static and the handler captures only the callback, so the reply can
            // be handled after this fetch object is gone.
            finish(finished, applyGlobalConfiguration(*model));
        },
        failed(QStringLiteral("global configuration"), finished), std::make_shared<GlobalConfigResponse>());
}

bool StaticConfigFetch::applyGlobalConfiguration(const GlobalConfigResponse& reply) {
    // The reply model leaves "data" absent when it is not text.
    QString problem = QStringLiteral("is not text");
    // The preset wording is logged when there is no data text; otherwise read() gets the pointer
    // to put its own reason there.
    const auto dictionary = reply.data ? EncipheredObject::read(*reply.data, &problem) : std::nullopt;
    if (!dictionary) {
        qCDebug(lcApi).noquote()
            << "StaticConfigFetch:"
            << QStringLiteral("the global configuration's \"data\" %1; nothing changes").arg(problem);
        return false;
    }
    // True tells that the data was opened and handed over, not which of its values were taken.
    GlobalConfigEntity().parse(*dictionary);
    return true;
}
