#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

struct ifaddrs;

// The addresses of the machine's network interfaces, read with getifaddrs.
//
// The table maps "<interface>/<type>" to text, type being "ipv4", "ipv6" (the address) or
// "mask_ipv4", "mask_ipv6" (the netmask of that entry). Only interfaces that are up count. An
// interface with several addresses of one family keeps the one listed last.
class NetworkInterfaces {
public:
    // The table of the interfaces up now; none when it would be empty or the list cannot be read.
    static std::optional<QVariantMap> addressTable();

    // The table of a list in getifaddrs's layout (the walk itself, apart from the system call).
    static QVariantMap addressTable(const ifaddrs* first);
};
