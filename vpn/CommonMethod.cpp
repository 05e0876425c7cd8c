/*
 * Answers address questions by delegating to the interface table and the host resolver; the only
 * decision made here is which interface's address wins. The one-argument getIPAddress reads a
 * fresh table and passes it to the overload that chooses.
 */
#include "CommonMethod.h"

#include "vpn/HostAddressLookup.h"
#include "vpn/NetworkInterfaces.h"

#include <QStringList>

std::optional<QVariantMap> CommonMethod::getIPAddresses() {
    return NetworkInterfaces::addressTable();
}

QString CommonMethod::getIPAddress(bool preferIPv4) {
    return getIPAddress(preferIPv4, getIPAddresses());
}

QString CommonMethod::getIPAddress(bool preferIPv4, const std::optional<QVariantMap>& addresses) {
    // Order is priority: the first key present wins. With en0/ipv4 and en0/ipv6 both in the table
    // and no tunnel entry, this list gives the IPv4 address and ipv6First the IPv6 one.
    static const QStringList ipv4First{
        QStringLiteral("utun0/ipv4"), QStringLiteral("utun1/ipv4"),   QStringLiteral("en0/ipv4"),
        QStringLiteral("en0/ipv6"),   QStringLiteral("pdp_ip0/ipv4"), QStringLiteral("pdp_ip0/ipv6"),
    };
    static const QStringList ipv6First{
        QStringLiteral("utun0/ipv4"), QStringLiteral("utun1/ipv4"),   QStringLiteral("en0/ipv6"),
        QStringLiteral("en0/ipv4"),   QStringLiteral("pdp_ip0/ipv6"), QStringLiteral("pdp_ip0/ipv4"),
    };
    if (addresses) {
        for (const QString& key : preferIPv4 ? ipv4First : ipv6First) {
            const auto found = addresses->constFind(key);
            if (found != addresses->constEnd()) {
                return found->toString();
            }
        }
    }
    return QStringLiteral("0.0.0.0");
}

QString CommonMethod::lookupHostIPAddressForHost(const QString& host) {
    return HostAddressLookup::firstIPv4Address(host);
}
