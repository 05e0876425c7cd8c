#pragma once

#include "api/BaseEntity.h"
#include "outside/text/OutsideText.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The signed-in account record, filled from the body of an account reply and saved field by
// field: to the defaults store, where every part of the program reads the account, and - for the
// VPN password - to the credential store. Every field is absent after construction.
//
// The VPN password arrives enciphered (see PasswordCipher) and is stored as received; it never
// goes to the defaults store, a log or a debug line.
class User : public BaseEntity {
public:
    // The account's texts pass the gate as the reply is read; the VPN credentials are no text to
    // show and do not.
    std::optional<OutsideText> email;     // "sEmail"
    std::optional<OutsideText> username;  // "sUserName"
    std::optional<OutsideText> firstName; // "sFirstName"
    std::optional<OutsideText> lastName;  // "sLastName"
    std::optional<OutsideText> deviceId;  // "sDeviceId"
    std::optional<qint64> clientId;       // "iClientId"
    std::optional<qint64> isPremium;      // "iIsPremium"
    std::optional<OutsideText> expiry;    // "sExpiry"
    std::optional<OutsideText> plan;      // "sPlan"
    std::optional<QString> sVPNPassword;  // credential-store item "sVPNPassword"
    std::optional<QString> sVPNUserName;  // "sVPNUserName"
    std::optional<OutsideText> sSKU;      // "sSKU"
    std::optional<OutsideText> GUID;      // "sGUID"
    std::optional<QString> sAppType;      // neither read nor written
    std::optional<bool> isNewlyCreated;   // "iIsNewlyCreated"
    std::optional<bool> iIsLifetimeUser;  // "iIsLifetimeUser"
    std::optional<OutsideText> uuid;      // "sUuid"

    // Fills every field from a reply body: a member that is missing or of another type makes its
    // field absent (isNewlyCreated becomes false instead). Stores nothing: a reply is read before
    // anyone judged whether it is current and valid, so only save() writes what it holds.
    void parse(const QVariantMap& body) override;

    // Writes each present field under its key and removes the key of each absent one (the
    // credential-store item for the VPN password), and sets "isSavedPwdEnc" true: the stored
    // password is in its enciphered form. "sUuid" is written (or removed) only for a record read
    // from a reply body; one that no body filled leaves it as it is. Every key is written before
    // the call returns, so the account in the defaults store is whole at any moment; the credential
    // store keeps the password for this run at once and its service's answer, which may come long
    // after (an unlock prompt left open), decides only whether the password outlives the run.
    void save() const;

private:
    bool m_readFromBody = false;
};
