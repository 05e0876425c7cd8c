/*
 * Walks the linked list that getifaddrs allocates and turns it into a flat map of text. The
 * addressTable without arguments fetches and owns the list, then hands it to the overload, which
 * only reads it and so also takes a list built by hand. For each socket address, addressText
 * decides whether there is anything to record, and isIPv4 then picks the key.
 */
#include "NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

struct FreeInterfaceList {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// The text of an IPv4 or IPv6 socket address; none for another family or a failed conversion.
std::optional<QString> addressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address && address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, INET_ADDRSTRLEN)) {
            return QString::fromLatin1(text);
        }
    } else if (address && address->sa_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (inet_ntop(AF_INET6, &ipv6->sin6_addr, text, INET6_ADDRSTRLEN)) {
            return QString::fromLatin1(text);
        }
    }
    return std::nullopt;
}

// Reads the family without a null check, so call it only once addressText has given a text for the
// same address.
bool isIPv4(const sockaddr* address) {
    return address->sa_family == AF_INET;
}

} // namespace

std::optional<QVariantMap> NetworkInterfaces::addressTable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return std::nullopt;
    }
    // Frees the list on either return below; the table holds its own copies of the texts and
    // outlives it.
    const std::unique_ptr<ifaddrs, FreeInterfaceList> owner(list);
    QVariantMap table = addressTable(list);
    if (table.isEmpty()) {
        return std::nullopt;
    }
    return table;
}

QVariantMap NetworkInterfaces::addressTable(const ifaddrs* first) {
    QVariantMap table;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        if (!(entry->ifa_flags & IFF_UP) || !entry->ifa_name) {
            continue;
        }
        const QString name = QString::fromUtf8(entry->ifa_name) + QLatin1Char('/');
        // Address and netmask are judged each by itself: either may be missing.
        if (const auto address = addressText(entry->ifa_addr)) {
            table.insert(name + (isIPv4(entry->ifa_addr) ? QStringLiteral("ipv4") : QStringLiteral("ipv6")),
                         *address);
        }
        if (const auto mask = addressText(entry->ifa_netmask)) {
            table.insert(name + (isIPv4(entry->ifa_netmask) ? QStringLiteral("mask_ipv4")
                                                            : QStringLiteral("mask_ipv6")),
                         *mask);
        }
    }
    return table;
}
