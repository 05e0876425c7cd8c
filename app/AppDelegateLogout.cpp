// Logout of the application delegate.
#include "AppDelegate.h"

void AppDelegate::logoutUserFromApplication() {
    // The logout flow (VPN disconnect, account keys cleared, "USER_LOGOUT", device unregistration)
    // lands with the quit and logout operations; until then the notification is observed only.
}
