#pragma once

#include <QString>
#include <QUrl>

// The address rule for every service address: https anywhere, plain http only to a loopback host
// (127.0.0.0/8, ::1 or "localhost"). Applies to the addresses of Info.plist, of the remote endpoint
// configuration and to every request the transport sends.
namespace ServiceAddress {

bool isAllowed(const QUrl& url);

// The same test on an address text (parsed tolerantly); false for text that is not a URL.
bool isAllowed(const QString& text);

} // namespace ServiceAddress
