/*
 * Keeps one process-wide handler and passes login-item requests to it, so a caller needs no link
 * to the code that does the switching.
 */
#include "LoginItemSwitch.h"

#include "AppLog.h"

namespace {

LoginItemSwitch::Handler& handler() {
    // Built on first use, so static initialisation order between source files does not matter.
    static LoginItemSwitch::Handler installed;
    return installed;
}

} // namespace

void LoginItemSwitch::setHandler(Handler newHandler) {
    handler() = std::move(newHandler);
}

bool LoginItemSwitch::hasHandler() {
    return static_cast<bool>(handler());
}

bool LoginItemSwitch::setLaunchAtLogin(bool enabled) {
    if (!handler()) {
        qCDebug(lcApp) << "no login-item switch installed; the login item stays as it is";
        return false;
    }
    return handler()(enabled);
}
