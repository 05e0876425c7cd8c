#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The analytics event layer: every usage event of the program passes track(), which sends it only
// when the back end's allow-list ("mixpanel_events" in the defaults store) names it. Made on first
// use, kept until the process ends; used on the main thread.
class MixpanelManager {
public:
    // Receives an allowed event with its property map (texts, Booleans, integers and floating
    // numbers only). The analytics client plugs in here.
    using Sink = std::function<void(const QString& event, const QVariantMap& properties)>;

    static MixpanelManager& shared();

    MixpanelManager(const MixpanelManager&) = delete;
    MixpanelManager& operator=(const MixpanelManager&) = delete;

    // Sends nothing unless isEventEnabled(event). A property of a kind the client does not take
    // sends the event with no properties at all.
    void track(const QString& event, const QVariantMap& properties);

    // True only when "mixpanel_events" holds a list of texts, one of which equals the name
    // exactly. Absent, empty or of another type: false (until the back end sends a list, nothing
    // is sent).
    bool isEventEnabled(const QString& event) const;

    // Replaces the sink; an empty one restores the default, which writes the event's name (never
    // its properties) as a debug line.
    void setSink(Sink sink);

    // The properties as the analytics client takes them, or nothing when one value is of another
    // kind.
    static std::optional<QVariantMap> clientProperties(const QVariantMap& properties);

private:
    MixpanelManager();

    Sink m_sink;
};
