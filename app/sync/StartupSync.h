#pragma once

#include "api/services/SmartConnectServer.h"

#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class IPLocationBeforeConnectionResponse;
class Service;

// The launch data sync of the application delegate: once per process, once the access-token gate has
// passed (AppDelegate::syncAtLaunch), it brings the local data in step with the back end - the catalogue
// (falling back to the static snapshot and to the bundle's catalogue file), the smart-connect servers, the
// help articles, the caller's public location, the signed-in user's profile and the product cut-off times.
// Every failure is silent and nothing is retried (the transport itself tries the secondary base URL).
//
// It also fills the delegate's smart-connect server list, from the bundle's file while launching.
// Main thread only. A QObject only so that the delegate can own it as a child.
class StartupSync : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1String catalogueSnapshotPath{"/apps-tarvo/premium/mac/6.3.0/data.json"};

    // service: the delegate's locator; smartConnectServers: the delegate's smart-connect list. Both
    // must outlive the sync. The launch loads the services.
    StartupSync(Service& service, QList<SmartConnectServer>& smartConnectServers, QObject* parent = nullptr);

    // Issues, in this order and without waiting for any reply: the catalogue, the smart-connect
    // list, the help articles, the public location, the profile (only for a signed-in user with a
    // stored "iClientId") and the cut-off times. A step whose service is missing is skipped.
    void fetchLaunchData();

    // The catalogue. A reply body with at least one key is imported, an empty or missing one asks
    // for the snapshot; "RELOAD_DATA" is posted right after either. A failure asks for the snapshot
    // and posts "RELOAD_DATA" only when no catalogue was imported before (no "sTimeStamp").
    void getAllData();
    // The static catalogue snapshot, a whole URL on the static-file host. A body with at least one
    // key is imported, else the bundle's catalogue file; a failure imports the bundle's file only
    // when no "sTimeStamp" is stored. Posts nothing.
    void getStaticData();

    // The smart-connect servers: a reply with a server list replaces the list; an empty body or a
    // failure reads the bundle's file again; a reply body without a list keeps the current one.
    void getSmartConnectServers();
    // The bundle's "smartconnect_premium.json", read as a smart-connect reply; a missing or
    // unreadable file, or one without a list, keeps the current list.
    void loadBundledSmartConnectServers();

    // The help articles: a reply with an article list replaces the stored articles.
    void getHelpContent();

    // Writes "App_IsoCode", "App_SourceISP", "App_SourceCountry" (the country's name, else the
    // code) and "App_SourceCity" from the location, removing each key whose value is absent.
    void storeSourceLocation(const std::shared_ptr<IPLocationBeforeConnectionResponse>& reply);

    // The profile of the client id stored as an integer under "iClientId" (no request for any other
    // kind of value). Only a reply with header code 0 whose user carries a client id is saved:
    // anything else would clear the stored account while the user stays signed in.
    void getProfile();

    const QList<SmartConnectServer>& smartConnectServers() const { return m_smartConnectServers; }

    // The static-file host: Info.plist's "TarvoStaticBaseURL" (paths are appended to it).
    const QString& staticBaseURL() const { return m_staticBaseURL; }
    void setStaticBaseURL(const QString& url) { m_staticBaseURL = url; }

private:
    Service& m_service;
    QString m_staticBaseURL;
    QList<SmartConnectServer>& m_smartConnectServers;
};
