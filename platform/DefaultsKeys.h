#pragma once

#include "UserDefaults.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

// Every stored defaults key, each with its type, the reader that accepts what may be stored under
// it, and whose it is: the signed-in account's or the device's. The sign-out removes every key of
// the account (accountKeyNames()), so a key is declared here, with its scope, before anything stores
// it; a key the store holds that no declaration names is a fault the suite finds. Keys that hold a
// copy of outside text are declared with the kind of text they hold, and read through the gate, in
// api/OutsideTextKeys.h; the endpoint configuration's keys with the endpoint registry's table
// (api/EndpointRegistry).
//
// Writers keep the stored type exactly (an integer stays an integer on disk); readers are type tests
// on what is stored, so a value of the wrong type reads as absent.
namespace DefaultsKeys {

// Whose a stored value is.
enum class Scope {
    // The signed-in account's: the sign-out removes it, so nothing of it reaches the next account.
    Account,
    // The device's (its settings, the catalogue, the launch's own records): it stays at a sign-out.
    Device,
};

// A declared key. Declaring one registers it with its scope (declared()); keys are declared once,
// at namespace scope, and live for the whole run.
class Key {
public:
    Key(const char* name, Scope scope);
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    QString name() const { return QString::fromLatin1(m_name); }
    Scope scope() const { return m_scope; }
    bool isStored(const UserDefaults& defaults = UserDefaults::standard()) const {
        return defaults.contains(name());
    }
    void remove(UserDefaults& defaults = UserDefaults::standard()) const { defaults.remove(name()); }
    QVariant object(const UserDefaults& defaults = UserDefaults::standard()) const {
        return defaults.object(name());
    }

private:
    const char* m_name;
    Scope m_scope;
};

// Every declared key, in the order of declaration.
const std::vector<const Key*>& declared();
// The names of the declared keys of that scope, each once, in the order of declaration.
QStringList declaredNames(Scope scope);
// The keys the sign-out removes: every key of the account.
inline QStringList accountKeyNames() {
    return declaredNames(Scope::Account);
}
// The keys the defaults hold (registered defaults do not count) that no declaration of the scope
// names, in key order: a key stored without any declaration, or one of the other scope. After a
// sign-out nothing may be left outside the device's declarations.
QStringList storedKeysNotDeclared(Scope scope, const UserDefaults& defaults = UserDefaults::standard());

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

// ---- the account: the record a sign-in or a profile reply saves ----
// Whether anyone is signed in on this device (the sign-out leaves false).
inline const BoolKey isUserLoggedIn{"isUserLoggedIn", Scope::Device};
inline const IntegerKey clientId{"iClientId", Scope::Account};
inline const TextKey vpnUserName{"sVPNUserName", Scope::Account};
inline const TextKey userName{"sUserName", Scope::Account};
inline const TextKey firstName{"sFirstName", Scope::Account};
inline const TextKey lastName{"sLastName", Scope::Account};
inline const TextKey accountDeviceId{"sDeviceId", Scope::Account};
inline const IntegerKey isPremium{"iIsPremium", Scope::Account};
inline const TextKey expiry{"sExpiry", Scope::Account};
inline const TextKey plan{"sPlan", Scope::Account};
inline const BoolKey isSavedPasswordEnciphered{"isSavedPwdEnc", Scope::Account};
inline const TextKey sku{"sSKU", Scope::Account};
inline const TextKey guid{"sGUID", Scope::Account};
inline const TextKey uuid{"sUuid", Scope::Account};
inline const BoolKey isNewlyCreated{"iIsNewlyCreated", Scope::Account};
inline const BoolKey isLifetimeUser{"iIsLifetimeUser", Scope::Account};
// The secrets live in the credential store under these names; a stored value of an older program
// under the same keys goes with the account too.
inline const TextKey vpnPassword{"sVPNPassword", Scope::Account};
inline const TextKey preSharedKey{"App_Psk", Scope::Account};
// The credential store's items of the account, each named as its key.
inline constexpr std::array<const Key*, 2> credentialKeys{&vpnPassword, &preSharedKey};
// The keyring removals asked for that did not happen yet (a locked keyring, a prompt dismissed, a
// quit before the answer): a list of dictionaries naming the item and the account it was stored
// for, never a secret. The device's: it must outlive the sign-out that asked for them, so the next
// launch, whoever is signed in then, removes them (PendingCredentialRemovals).
inline const Key pendingCredentialRemovals{"CredentialStore.pendingRemovals", Scope::Device};

// ---- the device: its registration, the application's token and the launch's records (each made
// whoever is signed in, or nobody) ----
// The device's push token: the sign-out keeps it for the next account.
inline const TextKey deviceToken{"sDeviceToken", Scope::Device};
// The application's access token (not the user's: it outlives a sign-out).
inline const TextKey accessToken{"access_token", Scope::Device};
inline const TextKey launchSessionId{"App_LaunchSessionId", Scope::Device};
inline const BoolKey isConnectionMadeInThisSession{"App_IsConnectionMadeInThisSession", Scope::Device};
inline const BoolKey isAppExistBefore{"is_app_exist_before", Scope::Device};
inline const BoolKey isInstallEventAlreadySent{"is_app_install_event_already_sent", Scope::Device};
inline const BoolKey isInstallEventFired{"App_IsInstallEventFired", Scope::Device};
// The versions an earlier installation recorded; the launch moves the new one to the old one.
inline const TextKey appOldVersion{"app_old_version", Scope::Device};
inline const TextKey appNewVersion{"app_new_version", Scope::Device};
// The login item's switch as the settings screen left it.
inline const BoolKey launchAtLogin{"launchAtLogin", Scope::Device};
// Where the device is, as the start-up sync's address look-up found it.
inline const TextKey sourceIsoCode{"App_IsoCode", Scope::Device};
inline const TextKey sourceIsp{"App_SourceISP", Scope::Device};
inline const TextKey sourceCountry{"App_SourceCountry", Scope::Device};
inline const TextKey sourceCity{"App_SourceCity", Scope::Device};

// ---- the catalogue and what its import stores beside it ----
inline const TextKey catalogueTimeStamp{"sTimeStamp", Scope::Device};
inline const BoolKey isReferralEnabled{"iIsReferralEnabled", Scope::Device};
inline const Key analyticsAllowList{"mixpanel_events", Scope::Device};
inline const Key advanceFeatureEnabledIds{"AdvanceFeatureEnabledIds", Scope::Device};

// ---- the protocol: the user's choice, else the catalogue's default ----
inline const IntegerKey selectedProtocolId{"selected_protocol_id", Scope::Device};
inline const IntegerKey selectedProtocolNumber{"selected_protocol_number", Scope::Device};
inline const IntegerKey defaultProtocolId{"default_protocol_id", Scope::Device};
inline const IntegerKey defaultProtocolNumber{"default_protocol_number", Scope::Device};

// ---- the settings screen's switches (Booleans; absent until the user first sets them) ----
inline const BoolKey redialCheck{"setting_redial_check", Scope::Device};
inline const BoolKey launchAtStartupCheck{"setting_launch_startup_check", Scope::Device};
inline const BoolKey autoConnectAtLaunchCheck{"setting_autoconnect_launch_check", Scope::Device};
inline const BoolKey disconnectOnQuitCheck{"setting_disconnect_VPN_check", Scope::Device};
inline constexpr std::array<const Key*, 4> settingsSwitchKeys{
    &redialCheck, &launchAtStartupCheck, &autoConnectAtLaunchCheck, &disconnectOnQuitCheck};

// ---- the current choice of where to connect: the account's, except the two keys the sign-out
// sets to the signed-out choice (Smart Connect, the automatic location) ----
inline const TextKey selectedServerType{"selected_server_type", Scope::Device};
inline const CatalogueIdKey selectedCountryId{"selected_country_id", Scope::Account};
inline const CatalogueIdKey selectedChannelId{"selected_channel_id", Scope::Account};
inline const BoolKey selectedCountryAutomatic{"selected_country_automatic", Scope::Device};
// The default purpose: the raw value of a MoodTypes case, as text.
inline const TextKey selectedMoodType{"selected_mood_type", Scope::Device};
inline const IntegerKey selectedCityId{"selected_city_id", Scope::Account};
// The purpose of the current choice ("Smart Connect", "Start Streaming", ...).
inline const TextKey selectedPurpose{"App_SelectedPurpose", Scope::Account};
// The secure-download screen's switch as the user left it.
inline const BoolKey isSecureDownloadingEnabled{"App_IsSecureDownloadingEnabled", Scope::Device};

// ---- the favourites of the server screens (each a list of ids, in the order starred) ----
inline const IdListKey favoriteLocationCountryIds{"favoriteLocationCountryIDsArray", Scope::Account};
inline const IdListKey favoriteLocationCityIds{"favoriteLocationCityIDsArray", Scope::Account};
inline const IdListKey favoriteTorrentCountryIds{"favoriteTorrentCountryIDsArray", Scope::Account};
inline const IdListKey favoriteUnblockingCountryIds{"favoriteUnblockingCountryIDsArray", Scope::Account};
inline const IdListKey favoriteStreamingChannelIds{"favoriteStreamingChannelIDsArray", Scope::Account};
inline const IdListKey favoriteStreamingCountryIds{"favoriteStreamingCountryIDsArray", Scope::Account};
inline constexpr std::array<const Key*, 6> favoriteListKeys{
    &favoriteLocationCountryIds,   &favoriteLocationCityIds,     &favoriteTorrentCountryIds,
    &favoriteUnblockingCountryIds, &favoriteStreamingChannelIds, &favoriteStreamingCountryIds};

// ---- the connection ----
// The connections counted toward the rating prompt, which asks whoever uses this device (its answer,
// "dont_show_rating_alert_again", is the device's too): the device's.
inline const IntegerKey totalNumberOfConnections{"total_number_of_connections", Scope::Device};
// The connected screen's timer: when it started (a date) and whether it runs. The tunnel's state on
// this device: every end of a connection, the sign-out's among them, stops the timer.
inline const Key timerStartDate{"timerStartDate", Scope::Device};
inline const BoolKey isTimerRunning{"isTimerRunning", Scope::Device};
// ---- the record of the last dial: the dialler's, so the account's ----
// The SDK's speed test of the last dial (it names the server found).
inline const Key speedTestResponse{"App_VPNSpeedTestResponse", Scope::Account};
// Whether the last dial by parameters went to a failover server.
inline const BoolKey isDialedWithFailover{"App_IsDialedWithFailOver", Scope::Account};

// ---- the main window ----
// The menu row to return to after a connection: the row shown when the dial began, -1 once the
// connection has ended (as the sign-out's disconnect leaves it). A place in the window, naming
// nothing of the account: the device's.
inline const IntegerKey connectedFromIndex{"ConnectedFromIndexKey", Scope::Device};

// ---- the update notice (the first four as the global configuration leaves them, the last the
// reminder's date) ----
inline const BoolKey isForceUpdate{"is_force_update", Scope::Device};
inline const BoolKey isForceUpdateMandatory{"is_force_update_mendatory", Scope::Device};
inline const TextKey forceUpdateNextDate{"forceUpdateNextDate", Scope::Device};

// ---- the product cut-off announcement: the account's (its dates, and its member-area address,
// which may be private to it), so the next account starts with none ----
inline const Key preCutOffDateTime{"CutOffManager.preCutOffDateTime", Scope::Account};   // date
inline const Key postCutOffDateTime{"CutOffManager.postCutOffDateTime", Scope::Account}; // date
inline const IntegerKey cutOffConnectionCountLimit{"CutOffManager.connectionCountLimit", Scope::Account};
inline const TextKey cutOffUserMemberArea{"CutOffManager.userMemberArea", Scope::Account};
// The running count of dials, 1 to the limit.
inline const IntegerKey cutOffConnectionCount{"CutOffManager.connectionCount", Scope::Account};

// ---- the prompts after a connection: whether this device shows them again, whoever connects ----
inline const BoolKey dontShowRatingAlertAgain{"dont_show_rating_alert_again", Scope::Device};
// The start-page sheet's three flags; the last holds whether the sheet may be shown.
inline const BoolKey isStartPagePopupShown{"App_IsStartPagePopupShown", Scope::Device};
inline const BoolKey isRedirectedToStartPage{"App_IsRedirectedToStartPage", Scope::Device};
inline const BoolKey isDoNotShowStartPagePopup{"App_IsDoNotShowStartPagePopup", Scope::Device};

} // namespace DefaultsKeys
