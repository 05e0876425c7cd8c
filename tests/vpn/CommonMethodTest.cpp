// Interface addresses and host look-up. The interface walk runs over hand-made lists in
// getifaddrs's layout; the real calls stay on loopback.
#include "vpn/CommonMethod.h"

#include "vpn/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <deque>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace {

// A list of interface entries in getifaddrs's layout, kept alive by the builder.
class InterfaceList {
public:
    // address and mask are IPv4 or IPv6 texts, or "" for none; "packet" makes a link-layer entry.
    InterfaceList& add(const char* name, bool up, const std::string& address, const std::string& mask = {}) {
        // The entry is created value-initialised, so its ifa_next is null and the newest entry
        // ends the list until another add() links onto it.
        ifaddrs& entry = m_entries.emplace_back();
        // ifa_name points straight into the string kept in m_names. Short strings hold their
        // characters inside the object itself, so a container that moved its strings would leave
        // this pointer dangling.
        entry.ifa_name = const_cast<char*>(m_names.emplace_back(name).c_str());
        entry.ifa_flags = up ? IFF_UP : 0;
        entry.ifa_addr = socketAddress(address);
        entry.ifa_netmask = socketAddress(mask);
        // The link is made backwards, from the entry before: on the second add() the size is 2, so
        // index 0 receives the address of the new entry.
        if (m_entries.size() > 1) {
            m_entries[m_entries.size() - 2].ifa_next = &entry;
        }
        return *this;
    }
    // An empty builder gives null, the same value that marks the end of a list.
    const ifaddrs* first() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    // Turns a text into a stored socket address and returns a pointer into m_addresses, valid as
    // long as the builder lives. An empty text gives null, which is how an entry without an
    // address or a netmask looks.
    sockaddr* socketAddress(const std::string& text) {
        if (text.empty()) {
            return nullptr;
        }
        // sockaddr_storage is large and aligned enough for both families, so one deque serves IPv4
        // and IPv6. It starts zeroed, which leaves port and scope at 0.
        sockaddr_storage& storage = m_addresses.emplace_back();
        if (text == "packet") {
            storage.ss_family = AF_PACKET;
        } else if (text.find(':') != std::string::npos) {
            auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
            ipv6->sin6_family = AF_INET6;
            // inet_pton answers 1 only for a well-formed text, so a typing error in a test list is
            // reported here instead of passing on as an all-zero address.
            EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), &ipv6->sin6_addr), 1) << text;
        } else {
            auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
            ipv4->sin_family = AF_INET;
            EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &ipv4->sin_addr), 1) << text;
        }
        return reinterpret_cast<sockaddr*>(&storage);
    }

    std::deque<ifaddrs> m_entries; // a deque keeps the addresses of its elements
    std::deque<std::string> m_names;
    std::deque<sockaddr_storage> m_addresses;
};

QVariantMap table(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QVariantMap map;
    for (const auto& [key, value] : entries) {
        map.insert(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    return map;
}

TEST(NetworkInterfaces, TableHoldsAddressesAndMasksOfInterfacesThatAreUp) {
    InterfaceList list;
    list.add("lo", true, "127.0.0.1", "255.0.0.0")
        .add("lo", true, "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff")
        .add("eth0", true, "packet")                         // link layer: neither family
        .add("eth0", true, "192.0.2.2", "")                  // an address without a netmask
        .add("eth0", true, "", "255.255.255.0")              // a netmask without an address
        .add("eth0", true, "192.0.2.9")                      // a later address of a family replaces
        .add("eth1", false, "198.51.100.1", "255.255.255.0") // down: nothing
        .add("utun0", true, "fe80::1", "ffff:ffff:ffff:ffff::");
    EXPECT_EQ(NetworkInterfaces::addressTable(list.first()),
              table({
                  {"lo/ipv4", "127.0.0.1"},
                  {"lo/mask_ipv4", "255.0.0.0"},
                  {"lo/ipv6", "::1"},
                  {"lo/mask_ipv6", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
                  {"eth0/ipv4", "192.0.2.9"},
                  {"eth0/mask_ipv4", "255.255.255.0"},
                  {"utun0/ipv6", "fe80::1"},
                  {"utun0/mask_ipv6", "ffff:ffff:ffff:ffff::"},
              }));
    EXPECT_TRUE(NetworkInterfaces::addressTable(nullptr).isEmpty());
}

TEST(CommonMethod, PicksTheFirstPreferredInterfaceThatHasAnAddress) {
    // preferIPv4 and preferIPv6 are the answers expected when getIPAddress gets true and false as
    // its first argument.
    struct Case {
        const char* name;
        QVariantMap addresses;
        const char* preferIPv4;
        const char* preferIPv6;
    };
    // The order of interfaces outranks the family: with en0 holding only IPv6 and pdp_ip0 holding
    // IPv4, asking for IPv4 still yields 2001:db8::1 from en0. The family decides between two
    // addresses of the same interface, and the tunnels count by IPv4 alone.
    const std::vector<Case> cases = {
        {"loopback is in neither list", table({{"lo/ipv4", "127.0.0.1"}, {"lo/ipv6", "::1"}}), "0.0.0.0",
         "0.0.0.0"},
        {"utun0 first, IPv4 both ways",
         table({{"utun0/ipv4", "10.0.0.1"},
                {"utun1/ipv4", "10.0.0.2"},
                {"en0/ipv4", "192.0.2.1"},
                {"en0/ipv6", "2001:db8::1"},
                {"utun0/ipv6", "fd00::1"}}),
         "10.0.0.1", "10.0.0.1"},
        {"utun1 before en0", table({{"utun1/ipv4", "10.0.0.2"}, {"en0/ipv4", "192.0.2.1"}}), "10.0.0.2",
         "10.0.0.2"},
        {"a tunnel's IPv6 alone does not count",
         table({{"utun0/ipv6", "fd00::1"}, {"en0/ipv4", "192.0.2.1"}, {"en0/ipv6", "2001:db8::1"}}),
         "192.0.2.1", "2001:db8::1"},
        {"en0 before pdp_ip0", table({{"en0/ipv6", "2001:db8::1"}, {"pdp_ip0/ipv4", "203.0.113.5"}}),
         "2001:db8::1", "2001:db8::1"},
        {"pdp_ip0 by family", table({{"pdp_ip0/ipv4", "203.0.113.5"}, {"pdp_ip0/ipv6", "2001:db8::5"}}),
         "203.0.113.5", "2001:db8::5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommonMethod::getIPAddress(true, c.addresses), QString::fromLatin1(c.preferIPv4));
        EXPECT_EQ(CommonMethod::getIPAddress(false, c.addresses), QString::fromLatin1(c.preferIPv6));
    }
    EXPECT_EQ(CommonMethod::getIPAddress(true, std::nullopt), QStringLiteral("0.0.0.0"));
}

TEST(CommonMethod, ReadsTheMachinesLoopbackInterface) {
    const std::optional<QVariantMap> addresses = CommonMethod::getIPAddresses();
    ASSERT_TRUE(addresses.has_value());
    EXPECT_EQ(addresses->value(QStringLiteral("lo/ipv4")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(addresses->value(QStringLiteral("lo/mask_ipv4")).toString(), QStringLiteral("255.0.0.0"));
}

TEST(CommonMethod, LooksUpTheFirstIPv4AddressOfAHost) {
    struct Case {
        QString host;
        const char* address;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("localhost"), "127.0.0.1"},
        {QStringLiteral("127.0.0.1"), "127.0.0.1"},
        {QString(), ""},
        {QStringLiteral(""), ""},
        {QStringLiteral("::1"), ""}, // an IPv6 address has no IPv4 address
        {QStringLiteral("localhost") + QChar(0) + QStringLiteral("x"), ""}, // not cut short at the NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const QString address = CommonMethod::lookupHostIPAddressForHost(c.host);
        EXPECT_EQ(address, QString::fromLatin1(c.address));
        // A null QString compares equal to an empty one, so the comparison above cannot tell them
        // apart and needs this separate check.
        EXPECT_FALSE(address.isNull()) << "answers text, never nothing";
    }
}

} // namespace
