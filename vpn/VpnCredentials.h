#pragma once

#include <QString>
#include <functional>
#include <optional>

// The account's VPN credentials as the dials read them: the user name under "sVPNUserName" in the
// defaults store and the password as the credential-store item "sVPNPassword", enciphered when
// "isSavedPwdEnc" is true (PasswordCipher; a stored text that is not Base64 is the password as it
// is). Neither value is ever written to a debug line. The password comes from the credential
// store, which answers from this run's memory when it can and otherwise waits for its service (an
// unlock prompt may be open): every read answers through its continuation, later, on the main
// thread. Main thread only.
class VpnCredentials {
public:
    struct Pair {
        QString username;
        QString password;
    };

    // How a dial that needs the clear password finds the credentials.
    enum class Outcome {
        Ready,      // the pair is usable
        NoPassword, // the password is not stored (whatever the user name)
        NoUserName, // the password is, the user name is not
        Unreadable, // the stored password does not decipher
    };
    struct Read {
        Outcome outcome = Outcome::NoPassword;
        Pair pair; // empty unless Ready
    };

    using PairDone = std::function<void(const std::optional<Pair>& pair)>;
    using ReadDone = std::function<void(const Read& read)>;

    VpnCredentials() = delete;

    // Both stored as text, as they are.
    static void stored(PairDone done);
    // The same, or which part is missing.
    static void read(ReadDone done);
    // Keeps a new pair as received (the password as the back end enciphered it), both at once: the
    // password in the credential store (for this run at once, across runs once its service took
    // it), the user name in the defaults store.
    static void store(const QString& username, const QString& password);

    // The smart-connect and manual dials: the stored pair with the password deciphered when it is
    // stored enciphered (a password that does not decipher is kept as stored), or which part is
    // missing; the dial then goes on with an empty user name and password (never those of an
    // earlier dial).
    static void forSmartOrManualDial(ReadDone done);

    // The dial by country, city or channel: only with an enciphered password that deciphers (or
    // is not Base64); none otherwise, and no dial follows.
    static void forParameterDial(PairDone done);

    // The pre-shared-key dial and the failover dial.
    static void forKeyDial(ReadDone done);
};
