#pragma once

#include <QString>
#include <optional>

// The account's VPN credentials as the dials read them: the user name under "sVPNUserName" in the
// defaults store and the password as the credential-store item "sVPNPassword", enciphered when
// "isSavedPwdEnc" is true (PasswordCipher; a stored text that is not Base64 is the password as it
// is). Neither value is ever written to a debug line. Main thread only.
class VpnCredentials {
public:
    struct Pair {
        QString username;
        QString password;
    };

    // How a dial that needs the clear password finds the credentials.
    enum class Outcome {
        Ready,      // the pair is usable
        Missing,    // the user name or the password is not stored
        Unreadable, // the stored password does not decipher
    };
    struct Read {
        Outcome outcome = Outcome::Missing;
        Pair pair; // empty unless Ready
    };

    VpnCredentials() = delete;

    // Both stored as text, as they are.
    static std::optional<Pair> stored();
    // Keeps a new pair as received (the password as the back end enciphered it); false when the
    // credential store refused the password.
    static bool store(const QString& username, const QString& password);

    // The smart-connect and manual dials: the stored pair with the password deciphered when it is
    // stored enciphered (a password that does not decipher is kept as stored). Without stored
    // credentials: none, and the dial goes on with an empty user name and password (never those
    // of an earlier dial).
    static std::optional<Pair> forSmartOrManualDial();

    // The dial by country, city or channel: only with an enciphered password that deciphers (or
    // is not Base64); none otherwise, and no dial follows.
    static std::optional<Pair> forParameterDial();

    // The pre-shared-key dial and the failover dial.
    static Read forKeyDial();
};
