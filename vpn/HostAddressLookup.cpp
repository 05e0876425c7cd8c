/*
 * Resolves a name to dotted IPv4 text by screening the input, asking getaddrinfo and converting
 * the first usable entry. Each failure returns the same empty text, so a caller cannot tell a bad
 * name from a failed look-up.
 */
#include "HostAddressLookup.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

struct FreeAddressInfo {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

} // namespace

QString HostAddressLookup::firstIPv4Address(const QString& host) {
    if (host.isEmpty()) {
        return QStringLiteral("");
    }
    const QByteArray name = host.toUtf8();
    // The resolver reads up to the first NUL: "localhost\0other" must not resolve as "localhost".
    if (name.contains('\0')) {
        return QStringLiteral("");
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address
    addrinfo* list = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &list) != 0 || !list) {
        return QStringLiteral("");
    }
    // Takes ownership once the list is known to exist, so each return below frees it.
    const std::unique_ptr<addrinfo, FreeAddressInfo> owner(list);
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            return QString::fromLatin1(text);
        }
        // Reached only when inet_ntop fails: the search ends there and later entries are not
        // tried.
        break;
    }
    return QStringLiteral("");
}
