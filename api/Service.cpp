/*
 * Makes service objects on demand by a lookup in two steps: a bundle resource turns an id into a
 * loader name, and a fixed table turns that name into a function that fills one field of the
 * locator. The resource is read at the first request and kept once it has been read well. Problems
 * on the way are logged and leave the fields as they were, so a caller learns the outcome of
 * loadService by looking at its field.
 */
#include "Service.h"

#include "AccessTokenService.h"
#include "ApiUrlService.h"
#include "GlobalConfigService.h"
#include "TunnelAccessTokenService.h"
#include "api/ApiLog.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "services/AppFeedbackService.h"
#include "services/AuthService.h"
#include "services/ConnectionDetailService.h"
#include "services/FailoverService.h"
#include "services/ForceUpdateService.h"
#include "services/GeneratePSKService.h"
#include "services/GetAllDataService.h"
#include "services/HelpService.h"
#include "services/Help_SupportTicketService.h"
#include "services/IPLocationService.h"
#include "services/RandomService.h"
#include "services/ReferFriendService.h"
#include "services/RequestChannelService.h"
#include "services/SmartConnectService.h"

namespace {

// Makes the field's object once; a later call keeps the first one.
template <class T> void make(std::shared_ptr<T>& field) {
    // Holders of the shared pointer may have set up the object already, as StaticConfigFetch does
    // with its transport, and a second object would part them from the locator's.
    if (!field) {
        // make_shared needs the complete class, which is why each service header is included
        // above. It also fixes how the object is destroyed, so other files can do with the bare
        // declaration.
        field = std::make_shared<T>();
    }
}

// The operations are lambdas without captures, which convert to plain function pointers; this lets
// the table be constexpr. A lambda that captured something would not fit, so the locator is passed
// in as the argument.
struct Loader {
    const char* name;
    void (*load)(Service&); // null: the service class has not landed yet
};

// Loader names of the resource, bound to their operations. A row without an operation is
// registered when its service class lands: include its header above and give the row
// [](Service& s) { make(s.<field>); }.
constexpr Loader kLoaders[] = {
    {"loadAuthService", [](Service& s) { make(s.authService); }},
    {"loadGeneratePSKService", [](Service& s) { make(s.generatePskService); }},
    {"loadGetAllDataService", [](Service& s) { make(s.getAllDataService); }},
    {"loadGetHelpService", [](Service& s) { make(s.getHelpService); }},
    {"loadSupportTicketService", [](Service& s) { make(s.supportTicketService); }},
    {"loadIPLocationService", [](Service& s) { make(s.ipLocationService); }},
    {"loadSmartConnectService", [](Service& s) { make(s.smartConnectService); }},
    {"loadRandomService", [](Service& s) { make(s.randomService); }},
    {"loadRequestChannelService", [](Service& s) { make(s.requestChannelService); }},
    {"loadAppFeedbackService", [](Service& s) { make(s.appFeedbackService); }},
    {"loadForceUpdateService", [](Service& s) { make(s.forceUpdateService); }},
    {"loadAccessTokenService", [](Service& s) { make(s.accessTokenService); }},
    {"loadAllApiService", [](Service& s) { make(s.apiUrlService); }},
    {"loadFailoverService", [](Service& s) { make(s.failoverService); }},
    {"loadReferFriendService", [](Service& s) { make(s.referFriendService); }},
    {"loadTunnelAccessTokenService", [](Service& s) { make(s.tunnelAccessTokenService); }},
    {"loadConnectionDetailService", [](Service& s) { make(s.connectionDetailService); }},
    {"loadGlobalConfigService", [](Service& s) { make(s.globalConfigService); }},
};

} // namespace

Service::Service() = default;

Service::~Service() = default;

void Service::loadServicesMap() {
    // Only a successful load sets the map. After a missing or unreadable resource the next call
    // tries the file again and logs again, whereas an empty dictionary counts as loaded and is not
    // read a second time.
    if (servicesMap) {
        return;
    }
    const auto path = Bundle::main().pathForResource(QStringLiteral("Service"), QStringLiteral("plist"));
    if (!path) {
        qCDebug(lcApi).noquote() << "Service:"
                                 << QStringLiteral(
                                        "the bundle resource Service.plist is missing; no service is made");
        return;
    }
    const auto root = PropertyList::fromFile(*path);
    if (!root || root->typeId() != QMetaType::QVariantMap) {
        qCDebug(lcApi).noquote()
            << "Service:"
            << QStringLiteral("Service.plist is not a property-list dictionary; no service is made");
        return;
    }
    // The map is built aside and stored when complete. An entry that is not text is dropped alone,
    // so one bad row costs one service and not all of them.
    QMap<QString, QString> map;
    const QVariantMap entries = root->toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it->typeId() == QMetaType::QString) {
            map.insert(it.key(), it->toString());
        } else {
            qCDebug(lcApi).noquote()
                << "Service:"
                << QStringLiteral("Service.plist: the entry of id %1 is not text; skipped").arg(it.key());
        }
    }
    servicesMap = map;
}

void Service::loadService(int id) {
    loadServicesMap();
    if (!servicesMap) {
        return;
    }
    // ServiceId::AllApi, for example, is 13 and becomes the key "13"; if the resource gives
    // "loadAllApiService" for it, apiUrlService is filled. The decimal text has no leading zeros,
    // so a resource key such as "03" would not be found for 3.
    const QString key = QString::number(id);
    const auto it = servicesMap->constFind(key);
    if (it == servicesMap->cend()) {
        qCDebug(lcApi).noquote() << "Service:" << QStringLiteral("no loader for id %1").arg(key);
        return;
    }
    // The result can be dropped here, since runLoader logs its own failures.
    runLoader(*it);
}

// Names are compared exactly, case included. True means that the field is filled, whether by this
// call or an earlier one.
bool Service::runLoader(const QString& loaderName) {
    for (const Loader& loader : kLoaders) {
        if (loaderName == QLatin1String(loader.name)) {
            if (!loader.load) {
                qCDebug(lcApi).noquote()
                    << "Service:"
                    << QStringLiteral("%1: its service is not part of this build").arg(loaderName);
                return false;
            }
            loader.load(*this);
            return true;
        }
    }
    qCDebug(lcApi).noquote() << "Service:" << QStringLiteral("no loader named %1").arg(loaderName);
    return false;
}
