#pragma once

#include <memory>

class AuthInput;
class AuthService;
class CutOffManager;
class MixpanelManager;
class User;

// What a sign-in does once the back end accepted the account: the one path of every sign-in, the
// sign-in screen's and any other, so that each begins the account's session as a user's does.
// Main thread only.
class AccountSignIn {
public:
    // auth: the service the device is registered through (none: it is not registered).
    AccountSignIn(std::shared_ptr<AuthService> auth, CutOffManager& cutOff, MixpanelManager& analytics);

    // Begins the account's session (what nobody's session asked no longer lands, and what it stored
    // of the account's, the anonymous cut-off times, goes first), saves the account's record (the
    // VPN password into this run's memory at once), sends the install event once per installation,
    // and, when the record has a client id, identifies the account with its login event, marks it
    // signed in, registers the device and asks for the account's cut-off times. False when the
    // record has no client id: the sign-in stops after the install event.
    bool signIn(const User& user, const AuthInput& input);

private:
    std::shared_ptr<AuthService> m_auth;
    CutOffManager& m_cutOff;
    MixpanelManager& m_analytics;
};
