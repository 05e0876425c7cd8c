#pragma once

#include <QString>

// Host-name look-up through the system resolver (getaddrinfo, IPv4 only). Blocks the calling
// thread until the resolver answers.
class HostAddressLookup {
public:
    // The host's first IPv4 address in dotted form; "" for an empty or null name, a name the
    // resolver cannot turn into an IPv4 address, or text that is no host name at all.
    static QString firstIPv4Address(const QString& host);
};
