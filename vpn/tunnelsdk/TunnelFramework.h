#pragma once

#include <QString>
#include <QVariantMap>

// What the SDK publishes about itself, read once at launch for the analytics properties.
namespace TunnelFramework {

// "TunnelSDK".
QString name();
// The short version text, e.g. "1.0.0".
QString shortVersion();
// The framework's information dictionary: "CFBundleName" and "CFBundleShortVersionString".
QVariantMap infoDictionary();

} // namespace TunnelFramework
