#pragma once

#include <QString>
#include <functional>
#include <optional>

// The account's VPN credentials as the dials read them: the user name under "sVPNUserName" in the
// defaults store and the password as the credential-store item "sVPNPassword", enciphered when
// "isSavedPwdEnc" is true (PasswordCipher; a stored text that is not Base64 is the password as it
// is). Neither value is ever written to a debug line. The password comes from the credential
// store, which may wait on an unlock prompt: every read answers through its continuation, later,
// on the main thread. Main thread only.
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

    using PairDone = std::function<void(const std::optional<Pair>& pair)>;
    using ReadDone = std::function<void(const Read& read)>;
    using StoreDone = std::function<void(bool savedInService)>;

    VpnCredentials() = delete;

    // Both stored as text, as they are.
    static void stored(PairDone done);
    // Keeps a new pair as received (the password as the back end enciphered it): the password
    // first, then the user name once the credential store has answered. A password the store's
    // service refused is still kept for this run (savedInService false).
    static void store(const QString& username, const QString& password, StoreDone done = {});

    // The smart-connect and manual dials: the stored pair with the password deciphered when it is
    // stored enciphered (a password that does not decipher is kept as stored). Without stored
    // credentials: none, and the dial goes on with an empty user name and password (never those
    // of an earlier dial).
    static void forSmartOrManualDial(PairDone done);

    // The dial by country, city or channel: only with an enciphered password that deciphers (or
    // is not Base64); none otherwise, and no dial follows.
    static void forParameterDial(PairDone done);

    // The pre-shared-key dial and the failover dial.
    static void forKeyDial(ReadDone done);
};
