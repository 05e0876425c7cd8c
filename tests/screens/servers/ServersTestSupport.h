#pragma once

// A server screen over a store of its own, filled from the small catalogue fixture, with the
// defaults store emptied before each test.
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

inline QVariantMap fixtureCatalogue(const QString& name = QStringLiteral("catalogue.json")) {
    QFile file(QStringLiteral(TARVO_SERVERS_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
}

// The store, the query layer over it and a clean defaults store; counts the sign-in requests and
// the connection phases asked for.
class CatalogueFixture : public testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().removePersistentDomain();
        importCatalogue(m_writer, fixtureCatalogue());
        NotificationCenter::defaultCenter().addObserver(&m_observer,
                                                        QStringLiteral("Login_View_Controller_Notification"),
                                                        [this](const Notification&) { ++loginRequests; });
        MainScreenSwitch::setHandler([this](ConnectionPhase phase) { phases.append(phase); });
    }
    void TearDown() override {
        MainScreenSwitch::setHandler({});
        UserDefaults::standard().removePersistentDomain();
    }

    static void signIn(bool signedIn = true) {
        UserDefaults::standard().set(QStringLiteral("isUserLoggedIn"), signedIn);
    }
    static QVariant stored(const char* key) {
        return UserDefaults::standard().object(QString::fromLatin1(key));
    }
    static bool isStored(const char* key) {
        return UserDefaults::standard().contains(QString::fromLatin1(key));
    }

    StoreTestSupport::TemporaryStore m_store;
    DataBaseManagar m_writer = m_store.writer();
    DataBaseFetchRequestManegar m_catalogue{m_writer};
    QObject m_observer;
    int loginRequests = 0;
    QList<ConnectionPhase> phases;
};

} // namespace ServersTestSupport
