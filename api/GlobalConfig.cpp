/*
 * Keeps all switches in one function-local static, filled from defaults() on first access; the
 * getters, resetToDefaults and GlobalConfigEntity::parse share it through switches(). Getters
 * return copies, so a text the caller already holds stays as it was when parse later replaces the
 * switch.
 */
#include "GlobalConfig.h"

#include "platform/Bundle.h"

GlobalConfig::Switches GlobalConfig::defaults() {
    Switches values;
    // The other switches get their defaults from the member initialisers of Switches.
    values.startPageUrl = Bundle::main()
                              .infoString(QStringLiteral("TarvoStartPageURL"))
                              .value_or(QStringLiteral("http://127.0.0.1:8787/web/start"));
    return values;
}

GlobalConfig::Switches& GlobalConfig::switches() {
    static Switches values = defaults();
    return values;
}

QString GlobalConfig::startPageUrl() {
    return switches().startPageUrl;
}

bool GlobalConfig::showStartPagePopup() {
    return switches().showStartPagePopup;
}

qint64 GlobalConfig::iLATIM() {
    return switches().iLATIM;
}

qint64 GlobalConfig::iLABL() {
    return switches().iLABL;
}

bool GlobalConfig::bUseOptimization() {
    return switches().bUseOptimization;
}

bool GlobalConfig::bUsePskMechanism() {
    return switches().bUsePskMechanism;
}

bool GlobalConfig::iIsReferralEnabled() {
    return switches().iIsReferralEnabled;
}

bool GlobalConfig::sendEventToNetworkFramework() {
    return switches().sendEventToNetworkFramework;
}

void GlobalConfig::resetToDefaults() {
    switches() = defaults();
}
