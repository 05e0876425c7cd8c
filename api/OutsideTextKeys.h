#pragma once

#include "outside/text/OutsideText.h"
#include "platform/DefaultsKeys.h"

#include <array>
#include <optional>

// The stored defaults keys that hold a copy of outside text (a catalogue name, an address from the
// back end or the SDK, a reply's message, the update notice), each with the kind of text it holds.
// What is stored passes the gate again when it is read (the file may come from an earlier build, or
// have been edited), and only gated text is written.
namespace DefaultsKeys {

class OutsideTextKey : public Key {
public:
    OutsideTextKey(const char* name, Scope scope, OutsideText::Kind kind)
        : Key(name, scope)
        , m_kind(kind) {}
    OutsideText::Kind kind() const { return m_kind; }
    // The stored text, gated; nothing when absent or stored as another type.
    std::optional<OutsideText> value(const UserDefaults& defaults = UserDefaults::standard()) const;
    void set(const OutsideText& value, UserDefaults& defaults = UserDefaults::standard()) const;
    // Sets the text, or removes the key when there is none.
    void set(const std::optional<OutsideText>& value,
             UserDefaults& defaults = UserDefaults::standard()) const;

private:
    OutsideText::Kind m_kind;
};

using Kind = OutsideText::Kind;

// ---- the account (the sign-in's refusal is the device's: it is made while nobody is signed in) ----
inline const OutsideTextKey email{"sEmail", Scope::Account, Kind::Address};
// Why the last sign-in failed: the back end's refusal, or the transport's failure.
inline const OutsideTextKey loginErrorMessage{"App_LoginErrorMessage", Scope::Device, Kind::Message};

// ---- the protocol: the user's choice, else the catalogue's default ----
inline const OutsideTextKey selectedProtocol{"selected_protocol", Scope::Device, Kind::Name};
inline const OutsideTextKey selectedProtocolSlug{"selected_protocol_slug", Scope::Device, Kind::Identifier};
inline const OutsideTextKey defaultProtocol{"default_protocol", Scope::Device, Kind::Name};
inline const OutsideTextKey defaultProtocolSlug{"default_protocol_slug", Scope::Device, Kind::Identifier};
// The user's choice as a whole (cleared together).
inline constexpr std::array<const Key*, 4> selectedProtocolKeys{&selectedProtocol, &selectedProtocolSlug,
                                                                &selectedProtocolId, &selectedProtocolNumber};

// ---- the current choice of where to connect: the account's ----
inline const OutsideTextKey selectedCountrySlug{"selected_country_slug", Scope::Account, Kind::Identifier};
inline const OutsideTextKey selectedCountryName{"selected_country_name", Scope::Account, Kind::Name};
// The flag of the chosen country: its ISO code, or the name of one of the program's pictures.
inline const OutsideTextKey selectedCountryFlag{"selected_country_flag", Scope::Account, Kind::Identifier};
inline const OutsideTextKey appSelectedCountry{"App_SelectedCountry", Scope::Account, Kind::Name};
inline const OutsideTextKey appSelectedCountrySlug{"App_SelectedCountrySlug", Scope::Account,
                                                   Kind::Identifier};
inline const OutsideTextKey selectedCityName{"selected_city_name", Scope::Account, Kind::Name};
inline const OutsideTextKey appSelectedCity{"App_SelectedCity", Scope::Account, Kind::Name};
inline const OutsideTextKey selectedChannelName{"selected_channel_name", Scope::Account, Kind::Name};
inline const OutsideTextKey selectedChannelFlag{"selected_channel_flag", Scope::Account, Kind::Address};
inline const OutsideTextKey selectedChannelUrl{"selected_channel_url", Scope::Account, Kind::Address};
// The host the last dial went to as the dial chose it: the smart server's, a typed dedicated host or
// a failover host (empty when the SDK picks). A typed host may be the account's own, and nothing
// reads the key before the next dial writes it again.
inline const OutsideTextKey serverAddress{"App_ServerAddress", Scope::Account, Kind::Address};

// ---- the last dial as the SDK reports it: the record of a dial is the dialler's, so the account's
// (the next account's first dial must not report the server, address or method of this one's) ----
inline const OutsideTextKey serverIp{"App_ServerIP", Scope::Account, Kind::Address};
// The public address the connection showed.
inline const OutsideTextKey ipAddressValue{"ip_Address_Value", Scope::Account, Kind::Address};
inline const OutsideTextKey speedTestMethod{"App_VPNSpeedTestMethod", Scope::Account, Kind::Identifier};
inline const OutsideTextKey connectionMethod{"App_ConnectionMethod", Scope::Account, Kind::Identifier};
// The kind of server the smart connection chose.
inline const OutsideTextKey vpnServerType{"App_VPNServerType", Scope::Account, Kind::Identifier};

// ---- the update notice, as the global configuration leaves it ----
inline const OutsideTextKey forceUpdateHtml{"force_update_html", Scope::Device, Kind::Markup};
inline const OutsideTextKey forceUpdateFileUrl{"force_update_file_url", Scope::Device, Kind::Address};

} // namespace DefaultsKeys
