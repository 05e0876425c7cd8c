#pragma once

// A server screen over a store of its own, filled from the small catalogue fixture, with the
// defaults store emptied before each test.
#include "RawHttpServer.h"
#include "StoreTestSupport.h"
#include "TestSupport.h"
#include "platform/DefaultsKeys.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "store/DataBaseFetchRequestManegar.h"
#include "store/ImportCatalogue.h"
#include "vpn/MainScreenSwitch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace ServersTestSupport {

// The catalogue fixture with its channel icons on iconHost (an origin such as
// "http://127.0.0.1:4711"), which stands for "{iconHost}" in the file.
inline QVariantMap fixtureCatalogue(const QString& iconHost,
                                    const QString& name = QStringLiteral("catalogue.json")) {
    QFile file(QStringLiteral(TARVO_SERVERS_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    const QByteArray text = file.readAll().replace("{iconHost}", iconHost.toUtf8());
    return QJsonDocument::fromJson(text).object().toVariantMap();
}

// The store, the query layer over it and a clean defaults store; counts the sign-in requests and
// the connection phases asked for.
class CatalogueFixture : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        iconHost.setResponder([](const RawRequest&) {
            return RawHttpServer::Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", true};
        });
        importCatalogue(m_writer, catalogue());
        NotificationCenter::defaultCenter().addObserver(&m_observer,
                                                        QStringLiteral("Login_View_Controller_Notification"),
                                                        [this](const Notification&) { ++loginRequests; });
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) { phases.append(phase); });
    }
    void TearDown() override {
        MainScreenSwitch::setHandler({});
        UserDefaults::standard().removePersistentDomain();
    }

    // The account as a launch finds it in the defaults, signed in or not: no sign-in of the run
    // (those go through TestSupport::signInAs, as the sign-in screen's).
    static void markSignedIn(bool signedIn = true) {
        UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), signedIn);
    }
    static QVariant stored(const char* key) {
        return UserDefaults::standard().object(QString::fromLatin1(key));
    }
    static bool isStored(const char* key) {
        return UserDefaults::standard().contains(QString::fromLatin1(key));
    }
    QVariantMap catalogue() const { return fixtureCatalogue(iconHost.origin()); }
    QString iconURL(const QString& file) const {
        return iconHost.origin() + QStringLiteral("/icons/") + file;
    }

    // The channel icons' host, the test's own: every icon request gets a 404, and no address that
    // something else might listen on is ever asked.
    RawHttpServer iconHost;

    StoreTestSupport::TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
    DataBaseFetchRequestManegar m_catalogue{m_writer};
    QObject m_observer;
    int loginRequests = 0;
    QList<ConnectionPhase> phases;
};

} // namespace ServersTestSupport
