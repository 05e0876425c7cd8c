#pragma once

#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// Every back-end service class the locator can make. Each is defined in its own header; the
// locator's loaders need only the classes that have landed.
class AuthService;
class GeneratePSKService;
class GetAllDataService;
class HelpService;
class Help_SupportTicketService;
class IPLocationService;
class SmartConnectService;
class RandomService;
class RequestChannelService;
class AppFeedbackService;
class ForceUpdateService;
class AccessTokenService;
class ApiUrlService;
class FailoverService;
class ReferFriendService;
class TunnelAccessTokenService;
class ConnectionDetailService;
class GlobalConfigService;

// The ids of the bundle resource "Service" of type "plist".
enum class ServiceId : int {
    Auth = 0,
    GeneratePSK = 2,
    GetAllData = 3,
    Help = 4,
    SupportTicket = 5,
    IPLocation = 6,
    SmartConnect = 7,
    Random = 8,
    RequestChannel = 9,
    AppFeedback = 10,
    ForceUpdate = 11,
    AccessToken = 12,
    AllApi = 13,
    Failover = 14,
    ReferFriend = 15,
    TunnelAccessToken = 16,
    ConnectionDetail = 17,
    GlobalConfig = 18,
};

// The service locator: makes back-end service objects on demand from their id. The bundle resource
// "Service" of type "plist" maps each id (decimal text) to a loader name; the loader of that name
// makes its service object once and keeps it in its field. Later requests for the same id change
// nothing, and nothing is removed while the locator lives. Each service object owns its own
// transport, so two locators never share one.
//
// A missing resource, an id the map lacks or a loader name without a loader writes a debug line and
// leaves the field absent; callers read the field they need and send nothing when it is absent.
//
// Made and used on the main thread (the connection manager's may be made on the background queue
// of the launch); fields may be read from another thread once their loaders have run. No lock.
class Service {
public:
    Service();
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Loads servicesMap from the bundle unless it is already loaded.
    void loadServicesMap();
    // Loads the map, looks up the id's decimal text and runs the loader named there.
    void loadService(int id);
    void loadService(ServiceId id) { loadService(static_cast<int>(id)); }
    // Runs the loader of that name; false (with a debug line) when there is none.
    bool runLoader(const QString& loaderName);

    // Id (decimal text) to loader name; absent until loaded.
    std::optional<QMap<QString, QString>> servicesMap;

    // One per service, absent until its loader runs. Shared pointers, because a field's class may
    // be only declared here.
    std::shared_ptr<AuthService> authService;
    std::shared_ptr<GeneratePSKService> generatePskService;
    std::shared_ptr<GetAllDataService> getAllDataService;
    std::shared_ptr<HelpService> getHelpService;
    std::shared_ptr<Help_SupportTicketService> supportTicketService;
    std::shared_ptr<IPLocationService> ipLocationService;
    std::shared_ptr<SmartConnectService> smartConnectService;
    std::shared_ptr<RandomService> randomService;
    std::shared_ptr<RequestChannelService> requestChannelService;
    std::shared_ptr<AppFeedbackService> appFeedbackService;
    std::shared_ptr<ForceUpdateService> forceUpdateService;
    std::shared_ptr<AccessTokenService> accessTokenService;
    std::shared_ptr<ApiUrlService> apiUrlService;
    std::shared_ptr<FailoverService> failoverService;
    std::shared_ptr<ReferFriendService> referFriendService;
    std::shared_ptr<TunnelAccessTokenService> tunnelAccessTokenService;
    std::shared_ptr<ConnectionDetailService> connectionDetailService;
    std::shared_ptr<GlobalConfigService> globalConfigService;
};
