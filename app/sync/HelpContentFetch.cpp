/*
 * Builds a signed help request and leaves the rest to two callbacks: a reply goes through
 * storeHelpContents, whose result is passed on to the caller, and a failed request reports false
 * without touching the store.
 */
#include "HelpContentFetch.h"

#include "api/Misc.h"
#include "api/Service.h"
#include "api/services/HelpService.h"
#include "app/sync/SyncLog.h"
#include "store/DataBaseManagar.h"

#include <QDebug>

HelpContentFetch::HelpContentFetch(Service& service, DataBaseManagar& store)
    : m_service(service)
    , m_store(store) {}

void HelpContentFetch::fetchHelpContent(Finished finished) {
    const std::shared_ptr<HelpService> service = m_service.getHelpService;
    if (!service) {
        return;
    }
    HelpInput input;
    input.deviceType = QStringLiteral("mac");
    input.dateTime = Misc::currentDateTime();
    // Signs the very date that is sent, so the date has to be set first.
    input.signature = Misc::requestSignature(*input.dateTime);
    input.locale = QStringLiteral("en");
    // The reply callback captures the store through this reference and not this object, which may
    // be a temporary that is gone when the reply comes.
    DataBaseManagar& store = m_store;
    service->getHelpContent(
        input,
        [&store, finished](const std::shared_ptr<HelpResponse>& reply) {
            const bool replaced = storeHelpContents(store, *reply);
            if (finished) {
                finished(replaced);
            }
        },
        [finished](const ApiError&) {
            if (finished) {
                finished(false);
            }
        });
}

bool HelpContentFetch::storeHelpContents(DataBaseManagar& store, const HelpResponse& reply) {
    if (!reply.holdsHelpContent) {
        qCDebug(lcSync).noquote() << QStringLiteral(
            "Help articles: the reply holds no \"helpContent\" list; the "
            "stored articles are kept.");
        return false;
    }
    store.saveHelpContents(reply.helpContents);
    return true;
}
