#pragma once

#include "UserDefaults.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// The stored defaults keys that more than one file reads, each with its type and the reader that
// accepts what may be stored under it. A key read by one file only may stay a literal there. Keys
// that hold a copy of outside text are read through the gate: api/OutsideTextKeys.h.
//
// Writers keep the stored type exactly (an integer stays an integer on disk); readers are type tests
// on what is stored, so a value of the wrong type reads as absent.
namespace DefaultsKeys {

class Key {
public:
    constexpr explicit Key(const char* name)
        : m_name(name) {}
    QString name() const { return QString::fromLatin1(m_name); }
    bool isStored(const UserDefaults& defaults = UserDefaults::standard()) const {
        return defaults.contains(name());
    }
    void remove(UserDefaults& defaults = UserDefaults::standard()) const { defaults.remove(name()); }
    QVariant object(const UserDefaults& defaults = UserDefaults::standard()) const {
        return defaults.object(name());
    }

private:
    const char* m_name;
};

// A Boolean flag.
class BoolKey : public Key {
public:
    using Key::Key;
    // True only when a Boolean true is stored (a number or text does not count).
    bool isTrue(const UserDefaults& defaults = UserDefaults::standard()) const;
    // The stored value with the usual coercions (numbers and "YES"/"true" texts); absent is false.
    bool value(const UserDefaults& defaults = UserDefaults::standard()) const;
    bool holdsBool(const UserDefaults& defaults = UserDefaults::standard()) const;
    void set(bool value, UserDefaults& defaults = UserDefaults::standard()) const;
};

// A whole number stored as an integer.
class IntegerKey : public Key {
public:
    using Key::Key;
    // The stored integer; nothing when absent or stored as another type (text, Boolean, real).
    std::optional<qint64> value(const UserDefaults& defaults = UserDefaults::standard()) const;
    qint64 valueOr(qint64 fallback, const UserDefaults& defaults = UserDefaults::standard()) const;
    // The stored value read as the store reads any number (UserDefaults::integer: a Boolean is 0 or 1,
    // a real is truncated, a text gives its leading number); absent is 0.
    qint64 coerced(const UserDefaults& defaults = UserDefaults::standard()) const;
    void set(qint64 value, UserDefaults& defaults = UserDefaults::standard()) const;
};

// A text.
class TextKey : public Key {
public:
    using Key::Key;
    // The stored text; nothing when absent or stored as another type.
    std::optional<QString> value(const UserDefaults& defaults = UserDefaults::standard()) const;
    QString valueOr(const QString& fallback, const UserDefaults& defaults = UserDefaults::standard()) const;
    // The stored text, or a stored number in its text form (UserDefaults::string); nothing otherwise.
    std::optional<QString> coerced(const UserDefaults& defaults = UserDefaults::standard()) const;
    void set(const QString& value, UserDefaults& defaults = UserDefaults::standard()) const;
};

// A 16-bit catalogue id that some writers store as a number and others as decimal text: both are
// read (an optional sign and ASCII digits, nothing else, within the 16-bit range).
class CatalogueIdKey : public Key {
public:
    using Key::Key;
    std::optional<qint16> value(const UserDefaults& defaults = UserDefaults::standard()) const;
    void setNumber(qint16 id, UserDefaults& defaults = UserDefaults::standard()) const;
    void setText(qint16 id, UserDefaults& defaults = UserDefaults::standard()) const;
};

// A list of 16-bit catalogue ids stored as numbers, in the order they were added (the favourite
// lists of the server screens).
class IdListKey : public Key {
public:
    using Key::Key;
    // The stored ids; nothing when absent or when the value is anything but a list of whole numbers
    // within the 16-bit range (one bad element spoils the list).
    std::optional<QList<qint16>> value(const UserDefaults& defaults = UserDefaults::standard()) const;
    // The stored ids, or an empty list where value() has none.
    QList<qint16> valueOrEmpty(const UserDefaults& defaults = UserDefaults::standard()) const;
    // Writes the whole list, each id an integer.
    void set(const QList<qint16>& ids, UserDefaults& defaults = UserDefaults::standard()) const;
};

// Reads a catalogue id from a stored value: a whole number in the 16-bit range, or decimal text.
std::optional<qint16> catalogueId(const QVariant& stored);

// ---- the account ----
inline constexpr BoolKey isUserLoggedIn{"isUserLoggedIn"};
inline constexpr IntegerKey clientId{"iClientId"};
inline constexpr TextKey vpnUserName{"sVPNUserName"};

// ---- the protocol: the user's choice, else the catalogue's default ----
inline constexpr IntegerKey selectedProtocolId{"selected_protocol_id"};
inline constexpr IntegerKey selectedProtocolNumber{"selected_protocol_number"};
inline constexpr IntegerKey defaultProtocolId{"default_protocol_id"};
inline constexpr IntegerKey defaultProtocolNumber{"default_protocol_number"};

// ---- the settings screen's switches (Booleans; absent until the user first sets them) ----
inline constexpr BoolKey redialCheck{"setting_redial_check"};
inline constexpr BoolKey launchAtStartupCheck{"setting_launch_startup_check"};
inline constexpr BoolKey autoConnectAtLaunchCheck{"setting_autoconnect_launch_check"};
inline constexpr BoolKey disconnectOnQuitCheck{"setting_disconnect_VPN_check"};
inline constexpr std::array<const Key*, 4> settingsSwitchKeys{
    &redialCheck, &launchAtStartupCheck, &autoConnectAtLaunchCheck, &disconnectOnQuitCheck};

// ---- the current choice of where to connect ----
inline constexpr TextKey selectedServerType{"selected_server_type"};
inline constexpr CatalogueIdKey selectedCountryId{"selected_country_id"};
inline constexpr CatalogueIdKey selectedChannelId{"selected_channel_id"};
inline constexpr BoolKey selectedCountryAutomatic{"selected_country_automatic"};
// The default purpose: the raw value of a MoodTypes case, as text.
inline constexpr TextKey selectedMoodType{"selected_mood_type"};
inline constexpr IntegerKey selectedCityId{"selected_city_id"};
// The purpose of the current choice ("Smart Connect", "Start Streaming", ...).
inline constexpr TextKey selectedPurpose{"App_SelectedPurpose"};
inline constexpr BoolKey isSecureDownloadingEnabled{"App_IsSecureDownloadingEnabled"};

// ---- the favourites of the server screens (each a list of ids, in the order starred) ----
inline constexpr IdListKey favoriteLocationCountryIds{"favoriteLocationCountryIDsArray"};
inline constexpr IdListKey favoriteLocationCityIds{"favoriteLocationCityIDsArray"};
inline constexpr IdListKey favoriteTorrentCountryIds{"favoriteTorrentCountryIDsArray"};
inline constexpr IdListKey favoriteUnblockingCountryIds{"favoriteUnblockingCountryIDsArray"};
inline constexpr IdListKey favoriteStreamingChannelIds{"favoriteStreamingChannelIDsArray"};
inline constexpr IdListKey favoriteStreamingCountryIds{"favoriteStreamingCountryIDsArray"};
inline constexpr std::array<const Key*, 6> favoriteListKeys{
    &favoriteLocationCountryIds,   &favoriteLocationCityIds,     &favoriteTorrentCountryIds,
    &favoriteUnblockingCountryIds, &favoriteStreamingChannelIds, &favoriteStreamingCountryIds};

// ---- the connection ----
inline constexpr IntegerKey totalNumberOfConnections{"total_number_of_connections"};
// The connected screen's timer: when it started (a date) and whether it runs.
inline constexpr Key timerStartDate{"timerStartDate"};
inline constexpr BoolKey isTimerRunning{"isTimerRunning"};
// The SDK's connection details of the last dial.
inline constexpr Key speedTestResponse{"App_VPNSpeedTestResponse"};

// ---- the update notice (as the global configuration leaves it; its texts: api/OutsideTextKeys.h) ----
inline constexpr BoolKey isForceUpdate{"is_force_update"};
inline constexpr BoolKey isForceUpdateMandatory{"is_force_update_mendatory"};

// ---- the prompts after a connection ----
inline constexpr BoolKey dontShowRatingAlertAgain{"dont_show_rating_alert_again"};
// The start-page sheet's three flags; the last holds whether the sheet may be shown.
inline constexpr BoolKey isStartPagePopupShown{"App_IsStartPagePopupShown"};
inline constexpr BoolKey isRedirectedToStartPage{"App_IsRedirectedToStartPage"};
inline constexpr BoolKey isDoNotShowStartPagePopup{"App_IsDoNotShowStartPagePopup"};

} // namespace DefaultsKeys
