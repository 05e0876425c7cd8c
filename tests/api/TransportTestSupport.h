#pragma once

// Shared helpers of the transport tests: a private defaults store per test program, a recorder
// of one call's callbacks, and a recorder of the analytics events that pass the allow-list.

#include "TestSupport.h"
#include "api/CustomProperties.h"
#include "api/HttpRequestManager.h"
#include "api/analytics/MixpanelManager.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

namespace TransportTestSupport {

// Points the defaults store at a folder of this test program alone (test programs run in
// parallel in one home). Call before the first use of UserDefaults::standard().
inline void isolateDefaults() {
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
}

// Records the callbacks of one call: how many ran, on which thread, with what.
struct CallRecorder {
    int successes = 0;
    int failures = 0;
    bool onMainThread = true;
    std::optional<HttpReply> reply;
    std::optional<ApiError> error;
    std::function<void()> onCallback; // runs inside the callback, after recording

    HttpSuccess success() {
        return [this](const HttpReply& value) {
            ++successes;
            onMainThread = onMainThread && Dispatch::isMainThread();
            reply = value;
            if (onCallback) {
                onCallback();
            }
        };
    }
    HttpFailure failure() {
        return [this](const ApiError& value) {
            ++failures;
            onMainThread = onMainThread && Dispatch::isMainThread();
            error = value;
            if (onCallback) {
                onCallback();
            }
        };
    }
    int calls() const { return successes + failures; }
    // Waits for the first callback and then until no call of any transport is in flight: from
    // then on no second callback can come, so the counts are final.
    [[nodiscard]] bool wait() {
        return TestSupport::waitUntil([this] { return calls() > 0; }) &&
               TestSupport::waitUntil([] { return HttpRequestManager::callsInFlight() == 0; });
    }
};

struct Event {
    QString name;
    QVariantMap properties;
};

// Allows the named events and collects what the track gate lets through.
class EventRecorder {
public:
    explicit EventRecorder(const QStringList& allowed = {QStringLiteral("VPNApp_ApiError")}) {
        QVariantList list;
        for (const QString& name : allowed) {
            list.append(name);
        }
        UserDefaults::standard().set(QStringLiteral("mixpanel_events"), list);
        MixpanelManager::shared().setSink([this](const QString& name, const QVariantMap& properties) {
            m_events.append({name, properties});
        });
        HttpRequestManager::setErrorSink(
            [](const QString& event, const QVariantMap& properties, bool sameSession) {
                MixpanelManager::shared().trackOfSession(event, properties, sameSession);
            });
    }
    ~EventRecorder() {
        HttpRequestManager::setErrorSink({});
        MixpanelManager::shared().setSink({});
        UserDefaults::standard().remove(QStringLiteral("mixpanel_events"));
    }
    const QList<Event>& events() const { return m_events; }

private:
    QList<Event> m_events;
};

} // namespace TransportTestSupport
