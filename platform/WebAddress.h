#pragma once

#include <QString>
#include <QUrl>

// True for a valid http or https address with a host: the only addresses Tarvo opens in the
// browser, fetches or lets a web page lead to, so that a reply or a page can never make the program
// open a local file, a script or another program's scheme. Defined here so that the web view plugin,
// which links none of Tarvo's libraries, uses the same rule.
inline bool isWebAddress(const QUrl& address) {
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}
