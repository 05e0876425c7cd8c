#include "AccountSignIn.h"

#include "api/ApiError.h"
#include "api/analytics/MixpanelManager.h"
#include "api/services/AuthInput.h"
#include "api/services/AuthResponse.h"
#include "api/services/AuthService.h"
#include "api/services/User.h"
#include "app/AppLog.h"
#include "app/cutoff/CutOffManager.h"
#include "platform/AccountSession.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

AccountSignIn::AccountSignIn(std::shared_ptr<AuthService> auth, CutOffManager& cutOff,
                             MixpanelManager& analytics)
    : m_auth(std::move(auth))
    , m_cutOff(cutOff)
    , m_analytics(analytics) {}

bool AccountSignIn::signIn(const User& user, const AuthInput& input) {
    // The account's session begins: what was asked while nobody was signed in no longer lands, what
    // nobody's session kept in memory is not the account's, and what it stored of the account's
    // (the anonymous cut-off times) goes before the account's own replies come.
    AccountSession::beginAccount();
    m_cutOff.forgetCutOffTimes();
    // The account is whole in the defaults store once this returns; the credential store holds the
    // VPN password for this run and never makes the sign-in wait on its unlock prompt.
    user.save();
    UserDefaults& defaults = UserDefaults::standard();
    if (!DefaultsKeys::isInstallEventAlreadySent.holdsBool(defaults)) {
        m_analytics.trackInstall();
        DefaultsKeys::isInstallEventAlreadySent.set(true, defaults);
        DefaultsKeys::isInstallEventFired.set(true, defaults);
    }
    if (!user.clientId) {
        qCDebug(lcApp) << "the signed-in account has no client id; the sign-in stops here";
        return false;
    }
    const qint64 clientId = *user.clientId;
    m_analytics.trackLogin(clientId);
    DefaultsKeys::isUserLoggedIn.set(true);
    if (m_auth) {
        m_auth->registerDevice(
            input, clientId, AccountSession::current(), [](const std::shared_ptr<AuthResponse>&) {},
            [](const ApiError&) {});
    }
    m_cutOff.fetchCutOffTimes();
    return true;
}
