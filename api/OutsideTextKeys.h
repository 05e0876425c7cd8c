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
    constexpr OutsideTextKey(const char* name, OutsideText::Kind kind)
        : Key(name)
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

// ---- the account ----
inline constexpr OutsideTextKey email{"sEmail", Kind::Address};
// Why the last sign-in failed: the back end's refusal, or the transport's failure.
inline constexpr OutsideTextKey loginErrorMessage{"App_LoginErrorMessage", Kind::Message};

// ---- the protocol: the user's choice, else the catalogue's default ----
inline constexpr OutsideTextKey selectedProtocol{"selected_protocol", Kind::Name};
inline constexpr OutsideTextKey selectedProtocolSlug{"selected_protocol_slug", Kind::Identifier};
inline constexpr OutsideTextKey defaultProtocol{"default_protocol", Kind::Name};
inline constexpr OutsideTextKey defaultProtocolSlug{"default_protocol_slug", Kind::Identifier};
// The user's choice as a whole (cleared together).
inline constexpr std::array<const Key*, 4> selectedProtocolKeys{&selectedProtocol, &selectedProtocolSlug,
                                                                &selectedProtocolId, &selectedProtocolNumber};

// ---- the current choice of where to connect ----
inline constexpr OutsideTextKey selectedCountrySlug{"selected_country_slug", Kind::Identifier};
inline constexpr OutsideTextKey selectedCountryName{"selected_country_name", Kind::Name};
// The flag of the chosen country: its ISO code, or the name of one of the program's pictures.
inline constexpr OutsideTextKey selectedCountryFlag{"selected_country_flag", Kind::Identifier};
inline constexpr OutsideTextKey appSelectedCountry{"App_SelectedCountry", Kind::Name};
inline constexpr OutsideTextKey appSelectedCountrySlug{"App_SelectedCountrySlug", Kind::Identifier};
inline constexpr OutsideTextKey selectedCityName{"selected_city_name", Kind::Name};
inline constexpr OutsideTextKey appSelectedCity{"App_SelectedCity", Kind::Name};
inline constexpr OutsideTextKey selectedChannelName{"selected_channel_name", Kind::Name};
inline constexpr OutsideTextKey selectedChannelFlag{"selected_channel_flag", Kind::Address};
inline constexpr OutsideTextKey selectedChannelUrl{"selected_channel_url", Kind::Address};

// ---- the connection, as the SDK reports it ----
inline constexpr OutsideTextKey serverIp{"App_ServerIP", Kind::Address};
inline constexpr OutsideTextKey ipAddressValue{"ip_Address_Value", Kind::Address};
inline constexpr OutsideTextKey speedTestMethod{"App_VPNSpeedTestMethod", Kind::Identifier};
inline constexpr OutsideTextKey connectionMethod{"App_ConnectionMethod", Kind::Identifier};

// ---- the update notice, as the global configuration leaves it ----
inline constexpr OutsideTextKey forceUpdateHtml{"force_update_html", Kind::Markup};
inline constexpr OutsideTextKey forceUpdateFileUrl{"force_update_file_url", Kind::Address};

} // namespace DefaultsKeys
