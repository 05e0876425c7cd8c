#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Network helpers over the machine's interfaces and the host-name resolver. Stateless.
class CommonMethod {
public:
    CommonMethod() = delete;

    // "<interface>/ipv4", "/ipv6", "/mask_ipv4", "/mask_ipv6" of every interface that is up (see
    // NetworkInterfaces); none when there is no such entry or the interfaces cannot be read.
    static std::optional<QVariantMap> getIPAddresses();

    // One address of the preferred interfaces, "0.0.0.0" when none of them has one. The tunnel
    // interfaces utun0 and utun1 come first, asked for IPv4 only; then en0 and pdp_ip0, each in the
    // family order that preferIPv4 asks for.
    static QString getIPAddress(bool preferIPv4);
    // The same over a given table (getIPAddresses's layout).
    static QString getIPAddress(bool preferIPv4, const std::optional<QVariantMap>& addresses);

    // The first IPv4 address of the host in dotted form; "" for an empty or null name or one that
    // does not resolve. Blocks until the resolver answers.
    static QString lookupHostIPAddressForHost(const QString& host);
};
