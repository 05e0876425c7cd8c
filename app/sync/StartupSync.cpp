#include "StartupSync.h"

#include "api/Misc.h"
#include "api/Service.h"
#include "api/services/AuthService.h"
#include "api/services/GetAllDataService.h"
#include "api/services/IPLocationService.h"
#include "api/services/SmartConnectService.h"
#include "app/cutoff/CutOffManager.h"
#include "app/sync/HelpContentFetch.h"
#include "app/sync/SyncLog.h"
#include "platform/AccountSession.h"
#include "platform/Bundle.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/DataBaseManagar.h"
#include "store/ImportCatalogue.h"
#include "vpn/AppManager.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString kTimeStampKey = DefaultsKeys::catalogueTimeStamp.name();

bool hasTimeStamp() {
    return UserDefaults::standard().contains(kTimeStampKey);
}

bool holdsKeys(const std::optional<QVariantMap>& body) {
    return body && !body->isEmpty();
}

// Gives the heap that a catalogue import freed back to the system. The reply's text and its parsed
// tree (megabytes in many small blocks) are gone only once the transport's handler has returned, so
// this runs from the event loop; without it the allocator keeps them resident for the life of the
// process.
void releaseFreedMemorySoon() {
    QTimer::singleShot(0, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

// Imports the body of a catalogue reply and lets go of it: the model would otherwise keep the parsed
// catalogue until the transport deletes its reply.
void importReplyBody(std::optional<QVariantMap>& body) {
    {
        const QVariantMap catalogue = std::move(*body);
        body.reset();
        importCatalogue(catalogue);
    }
    releaseFreedMemorySoon();
}

void postReloadData() {
    NotificationCenter::defaultCenter().post(QStringLiteral("RELOAD_DATA"));
}

// The device type, the request date, its signature and the locale of the catalogue, smart-connect
// and help requests.
template <class Input> Input withCommonFields() {
    Input input;
    input.deviceType = QStringLiteral("mac");
    input.dateTime = Misc::currentDateTime();
    input.signature = Misc::requestSignature(*input.dateTime);
    input.locale = QStringLiteral("en");
    return input;
}

// Stores the text (as the gate made it) under the key, or removes the key when there is none.
void storeOrRemove(const QString& key, const std::optional<OutsideText>& value) {
    if (value) {
        UserDefaults::standard().set(key, value->rawString());
    } else {
        UserDefaults::standard().remove(key);
    }
}

// The country's name for an ISO code, else the code itself. The territory names come in the
// program's one language, English.
OutsideText countryName(const OutsideText& isoCode) {
    const QLocale::Territory territory = QLocale::codeToTerritory(isoCode.rawString());
    if (territory == QLocale::AnyTerritory) {
        return isoCode;
    }
    return OutsideText::composed(QLocale::territoryToString(territory), {}, OutsideText::Kind::Name);
}

} // namespace

StartupSync::StartupSync(Service& service, QList<SmartConnectServer>& smartConnectServers, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_staticBaseURL(Bundle::main()
                          .infoString(QStringLiteral("TarvoStaticBaseURL"))
                          .value_or(QStringLiteral("http://127.0.0.1:8787")))
    , m_smartConnectServers(smartConnectServers) {}

void StartupSync::fetchLaunchData() {
    getAllData();
    getSmartConnectServers();
    getHelpContent();
    if (const std::shared_ptr<IPLocationService> location = m_service.ipLocationService) {
        location->getIPLocation(
            [this](const std::shared_ptr<IPLocationBeforeConnectionResponse>& reply) {
                storeSourceLocation(reply);
            },
            [](const ApiError&) {});
    }
    if (AppManager::isUserLoggedIn() && DefaultsKeys::clientId.isStored()) {
        getProfile();
    }
    CutOffManager::shared().fetchCutOffTimes();
}

void StartupSync::getAllData() {
    const std::shared_ptr<GetAllDataService> service = m_service.getAllDataService;
    if (!service) {
        return;
    }
    service->getAllData(
        withCommonFields<GetAllDataInput>(),
        [this](const std::shared_ptr<GetAllDataResponse>& reply) {
            if (holdsKeys(reply->body)) {
                importReplyBody(reply->body);
            } else {
                getStaticData();
            }
            postReloadData();
        },
        [this](const ApiError&) {
            // A catalogue imported before stays as it is.
            if (!hasTimeStamp()) {
                getStaticData();
                postReloadData();
            }
        });
}

void StartupSync::getStaticData() {
    const std::shared_ptr<GetAllDataService> service = m_service.getAllDataService;
    if (!service || !service->http) {
        return;
    }
    service->http->isCustomURL = true;
    const auto model = std::make_shared<GetAllDataResponse>();
    service->http->get(
        m_staticBaseURL + catalogueSnapshotPath, QVariantMap(),
        [model](const HttpReply&) {
            if (holdsKeys(model->body)) {
                importReplyBody(model->body);
            } else {
                importCatalogueFromBundle();
                releaseFreedMemorySoon();
            }
        },
        [](const ApiError&) {
            if (!hasTimeStamp()) {
                importCatalogueFromBundle();
                releaseFreedMemorySoon();
            }
        },
        model);
}

void StartupSync::getSmartConnectServers() {
    const std::shared_ptr<SmartConnectService> service = m_service.smartConnectService;
    if (!service) {
        return;
    }
    service->getSmartConnectServers(
        withCommonFields<SmartConnectInput>(),
        [this](const std::shared_ptr<SmartConnectResponse>& reply) {
            if (!holdsKeys(reply->body)) {
                loadBundledSmartConnectServers();
            } else if (reply->body->contains(QStringLiteral("smart_connect"))) {
                m_smartConnectServers = reply->servers;
            }
        },
        [this](const ApiError&) { loadBundledSmartConnectServers(); });
}

void StartupSync::loadBundledSmartConnectServers() {
    const auto path =
        Bundle::main().pathForResource(QStringLiteral("smartconnect_premium"), QStringLiteral("json"));
    if (!path) {
        qCDebug(lcSync).noquote()
            << "StartupSync:"
            << QStringLiteral("the bundle has no smartconnect_premium.json; the smart-connect list stays");
        return;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSync).noquote()
            << "StartupSync:"
            << QStringLiteral("smartconnect_premium.json cannot be read; the smart-connect list stays");
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCDebug(lcSync).noquote()
            << "StartupSync:"
            << QStringLiteral("smartconnect_premium.json is not a JSON object; the smart-connect list stays");
        return;
    }
    SmartConnectResponse response;
    if (!response.parse(document.object().toVariantMap()) || !response.body ||
        !response.body->contains(QStringLiteral("smart_connect"))) {
        qCDebug(lcSync).noquote()
            << "StartupSync:"
            << QStringLiteral("smartconnect_premium.json has no readable server list; the list stays");
        return;
    }
    m_smartConnectServers = response.servers;
}

void StartupSync::getHelpContent() {
    HelpContentFetch(m_service, DataBaseManagar::shared()).fetchHelpContent();
}

void StartupSync::storeSourceLocation(const std::shared_ptr<IPLocationBeforeConnectionResponse>& reply) {
    if (!reply) {
        return;
    }
    const IPLocation& location = reply->ipLocationDict;
    storeOrRemove(DefaultsKeys::sourceIsoCode.name(), location.iso);
    storeOrRemove(DefaultsKeys::sourceIsp.name(), location.isp);
    storeOrRemove(DefaultsKeys::sourceCountry.name(),
                  location.iso ? std::optional(countryName(*location.iso)) : std::nullopt);
    storeOrRemove(DefaultsKeys::sourceCity.name(), location.city);
}

void StartupSync::getProfile() {
    const std::optional<qint64> clientId = DefaultsKeys::clientId.value();
    const std::shared_ptr<AuthService> service = m_service.authService;
    if (!clientId || !service) {
        return;
    }
    GetProfileInput input;
    input.token = Misc::clientToken(*clientId);
    input.dateTime = Misc::currentDateTime();
    input.signature = Misc::requestSignature(*input.dateTime);
    input.sPE = Misc::peSignature(*input.dateTime);
    input.locale = QStringLiteral("en");
    service->getProfile(
        input, *clientId, AccountSession::current(),
        [](const std::shared_ptr<AuthResponse>& reply) {
            // Saving writes every field and removes the absent ones: a refusal or a reply without
            // the account would delete the stored account and VPN password of a signed-in user.
            if (!reply->holdsAccount()) {
                qCDebug(lcSync).noquote()
                    << "StartupSync:"
                    << QStringLiteral("the profile reply holds no account; the stored one stays");
                return;
            }
            reply->user.save();
        },
        [](const ApiError&) {});
}
