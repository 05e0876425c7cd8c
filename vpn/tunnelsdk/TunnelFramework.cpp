/*
 * Publishes fixed texts; the version comes from a build macro that must expand to a string
 * literal, as QStringLiteral needs one.
 */
#include "TunnelFramework.h"

namespace TunnelFramework {

QString name() {
    return QStringLiteral("TunnelSDK");
}

QString shortVersion() {
    return QStringLiteral(TARVO_TUNNELSDK_VERSION);
}

QVariantMap infoDictionary() {
    return QVariantMap{{QStringLiteral("CFBundleName"), name()},
                       {QStringLiteral("CFBundleShortVersionString"), shortVersion()}};
}

} // namespace TunnelFramework
