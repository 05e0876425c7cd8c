/*
 * Builds a sample VPN catalogue as one JSON text from the fixed tables below, the world table and
 * a seeded random source. generate() first picks the countries and cities, then makes the sections
 * one by one; later sections draw on earlier choices such as the countries of a purpose or the
 * protocols of a country. Rows refer to each other by ids counted from 1, mostly positions in a
 * table. The random draws happen in a fixed order, so adding, removing or moving one changes what
 * follows it.
 */
#include "CatalogueGenerator.h"

#include "JsonRow.h"
#include "SampleRandom.h"
#include "Slug.h"
#include "WorldData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>

namespace {

// A protocol's id is its position in the table plus 1. Other tables refer to it by that id or by
// its slug, so reordering the rows changes what those references mean.
struct Protocol {
    const char* name;
    const char* slug;
    const char* description;
};

const Protocol protocols[] = {
    {"IKEv2", "ikev2", "Fast and stable; reconnects quickly when the network changes."},
    {"OpenVPN (UDP)", "openvpn-udp", "Widely supported; a good balance of speed and reliability."},
    {"OpenVPN (TCP)", "openvpn-tcp", "Gets through restrictive networks that block UDP."},
    {"WireGuard", "wireguard", "Modern and lean; the fastest choice on most networks."},
    {"L2TP/IPsec", "l2tp-ipsec", "Works with older networks and devices."},
    {"IPsec", "ipsec", "A standard IPsec tunnel."},
    {"SSTP", "sstp", "Tunnels over HTTPS on port 443."},
    {"PPTP", "pptp", "A legacy protocol; use it only where nothing else connects."},
    {"Scramble (UDP)", "scramble-udp", "Disguises VPN traffic on networks that inspect it."},
    {"Scramble (TCP)", "scramble-tcp", "Disguised traffic over TCP for the strictest networks."},
};
// Must equal the number of rows in protocols: the loops and the random picks use it as their
// bound, and a larger value would read past the table.
constexpr int protocolCount = 10;
// An id counted from 1, not an index, so 1 selects the first row, IKEv2.
constexpr int defaultProtocol = 1;

struct Purpose {
    const char* title;
    const char* cta;
    const char* icon;
    const char* description;
    // A protocol id counted from 1: the 4 of Streaming is WireGuard, the fourth row of protocols.
    int recommendedProtocol;
    int countryChance; // percent of countries that offer the purpose
    // Feature ids counted from 1: Secure Downloading lists 1, 2 and 3, the first three rows of
    // features.
    std::vector<int> features;
};

const Purpose purposes[] = {
    {"Streaming", "Start Streaming", "streaming", "Watch your shows from anywhere.", 4, 45, {4}},
    {"Secure Downloading",
     "Download Securely",
     "downloading",
     "Download files privately on tuned servers.",
     2,
     30,
     {1, 2, 3}},
    {"Unblocking",
     "Start Unblocking",
     "unblocking",
     "Reach the sites and apps that your network blocks.",
     9,
     50,
     {7, 8}},
    {"Privacy", "Browse Privately", "privacy", "Keep your browsing private on any network.", 1, 100, {5, 6}},
};

struct Feature {
    const char* name;
    const char* slug;
    const char* description;
    // Written to the JSON as the number 0 or 1, not as a boolean.
    int showConfigure;
};

const Feature features[] = {
    {"P2P optimised", "p2p", "Servers tuned for peer-to-peer transfers.", 0},
    {"Port forwarding", "port-forwarding", "Opens an incoming port for your downloads.", 1},
    {"Dedicated IP", "dedicated-ip", "An address of your own.", 1},
    {"Smart DNS", "smart-dns", "Name resolution that reaches regional catalogues.", 0},
    {"Ad blocking", "ad-blocking", "Blocks ads and trackers.", 0},
    {"Double VPN", "double-vpn", "Routes your traffic through two servers.", 0},
    {"Obfuscation", "obfuscation", "Hides that a VPN is in use.", 0},
    {"Split tunnelling", "split-tunnelling", "Choose which apps use the VPN.", 1},
};

// Channels of the purposes (the "channel" key): title, purpose, recommended protocol slug.
struct PurposeChannel {
    const char* title;
    // A purpose id counted from 1, used as the key into the purpose-to-countries map.
    int purpose;
    // A slug, unlike the numeric id that a purpose uses for its recommended protocol. It has to
    // match a slug in protocols by hand, since nothing looks it up.
    const char* protocol;
};

const PurposeChannel purposeChannels[] = {
    {"Movies", 1, "wireguard"},
    {"Sports", 1, "wireguard"},
    {"News", 1, "ikev2"},
    {"Kids", 1, "wireguard"},
    {"Torrents", 2, "openvpn-udp"},
    {"Large files", 2, "openvpn-udp"},
    {"Social media", 3, "scramble-udp"},
    {"Messaging", 3, "scramble-tcp"},
    {"News sites", 3, "scramble-udp"},
    {"Public Wi-Fi", 4, "ikev2"},
    {"Banking", 4, "ikev2"},
};

// Streaming channels: names are a word and a kind, in six categories.
const char* const channelWords[] = {
    "Aurora", "Nordic",  "Atlas",  "Summit", "Harbor",  "Cobalt", "Meridian", "Velvet",  "Crimson", "Lumen",
    "Orbit",  "Pioneer", "Sierra", "Tidal",  "Zenith",  "Ember",  "Granite",  "Horizon", "Juniper", "Kestrel",
    "Lagoon", "Maple",   "Nimbus", "Onyx",   "Prairie", "Quartz", "Redwood",  "Saffron", "Tundra",  "Umbra",
};

struct Category {
    const char* name;
    // Must not be empty, because a channel name picks one entry at random by index.
    std::vector<const char*> kinds;
};

const Category categories[] = {
    {"Movies & Series", {"Cinema", "Movies", "Series", "Screen", "Flix"}},
    {"Sports", {"Sports", "Arena", "Racing", "Goal"}},
    {"News", {"News", "24", "Report"}},
    {"Kids", {"Kids", "Toons"}},
    {"Music", {"Music", "Beats"}},
    {"Documentaries", {"Docs", "Explorer"}},
};

const char* const analyticsEvents[] = {
    "VPNApp_AppLaunch",
    "VPNApp_AppExit",
    "VPNApp_Install",
    "VPNApp_Login",
    "VPNApp_LoginFailed",
    "VPNApp_CountrySelected",
    "VPNApp_UpdateNow",
    "VPNApp_VPNConnect",
    "VPNApp_VPNConnected",
    "VPNApp_VPNDisconnected",
    "VPNApp_VPNConnectionCancelled",
    "VPNApp_VPNUnableToConnect",
    "VPNApp_VPNUnableToBrowse",
    "VPNApp_DidItWork",
    "VPNApp_Rating",
    "VPNApp_ApiError",
    "VPNApp_SupportTicket",
    "VPNApp_Feedback",
};

// Small territories whose servers stand elsewhere.
const std::set<std::string> virtualLocations = {"AX", "AD", "FO", "GI", "IM", "JE", "LI", "MC", "SM", "BT",
                                                "MO", "KY", "BM", "AW", "CW", "NC", "PF", "WS", "SC", "RE"};

// Takes the row by value, so callers can pass a temporary and go on adding members to the returned
// row.
JsonRow withState(JsonRow row) {
    return row.add("status", 1).add("is_deleted", 0).add("is_updated", 0);
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Two digits are the minimum width, not a limit: 7 gives "07" and 123 gives "123".
std::string twoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// Addresses from the three documentation ranges (RFC 5737), one after the other.
std::string documentationAddress(int index) {
    // Each range supplies 254 hosts, leaving out the endings 0 and 255. Index 253 is the last host
    // of the first range, 254 the first of the second, and 762 is back at the start, so larger
    // catalogues repeat addresses.
    static const char* const prefixes[] = {"192.0.2.", "198.51.100.", "203.0.113."};
    return prefixes[(index / 254) % 3] + std::to_string(index % 254 + 1);
}

} // namespace

CatalogueGenerator::CatalogueGenerator(Options options)
    : m_options(options) {}

// Records the row count under the key and returns the member as text, without a trailing comma.
// The rows must already be JSON text, as they are joined unchanged, one to a line. No rows give
// "key": [] on a single line.
std::string CatalogueGenerator::section(const char* key, const std::vector<std::string>& rows) {
    m_rowCounts.emplace_back(key, rows.size());
    std::string text = JsonRow::quoted(key) + ": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        text += (i == 0 ? "\n" : ",\n") + rows[i];
    }
    return text + (rows.empty() ? "]" : "\n]");
}

std::string CatalogueGenerator::generate() {
    // Without this, a second call would append its counts to those of the first.
    m_rowCounts.clear();
    // A new source for each call, so calling generate() again does not carry on from where the
    // last call's draws ended.
    SampleRandom random(m_options.seed);
    const bool small = m_options.small;

    // Countries and cities keep their ids in both sizes: the id is the position in the world table.
    struct City {
        int id;
        int country;
        std::string name;
    };
    struct Country {
        int id;
        // Points into the world table, which therefore has to stay in place while generate() runs.
        const WorldCountry* world;
        std::vector<City> cities;
        std::vector<int> protocols;
    };
    std::vector<Country> countries;
    int cityId = 0;
    const auto& world = worldCountries();
    for (size_t i = 0; i < world.size(); ++i) {
        Country country{int(i) + 1, &world[i], {}, {}};
        for (size_t k = 0; k < world[i].cities.size(); ++k) {
            // Counted before the small filter, so a skipped city still uses up its id. If the
            // first country has six cities, the second country's cities start at 7 in both sizes.
            ++cityId;
            if (!small || k < 4) {
                country.cities.push_back({cityId, country.id, world[i].cities[k]});
            }
        }
        // The small size keeps every fifth country starting with the fourth: indexes 3, 8 and 13,
        // which are ids 4, 9 and 14.
        if (!small || i % 5 == 3) {
            // country is moved from here and must not be read afterwards. Its cities were filled
            // in above; its protocols are drawn later.
            countries.push_back(std::move(country));
        }
    }

    std::vector<std::string> body;

    std::vector<std::string> rows;
    // The bound is the number of rows in purposes. It is written out again in the country_purpose
    // and country_advance_feature loops, so a fifth purpose needs all three changed.
    for (int p = 0; p < 4; ++p) {
        const Purpose& purpose = purposes[p];
        rows.push_back(withState(JsonRow()
                                     .add("id", p + 1)
                                     .add("title", purpose.title)
                                     .add("cta", purpose.cta)
                                     .add("icon_url", std::string("https://static.tarvo.example/purposes/") +
                                                          purpose.icon + ".png")
                                     .add("screen_template", p + 1)
                                     .add("description", purpose.description)
                                     .add("recommend_protocol", purpose.recommendedProtocol))
                           .text());
    }
    body.push_back(section("purpose", rows));

    rows.clear();
    for (const Country& country : countries) {
        // The code is used as the world table spells it, so the entries of virtualLocations must
        // match it in case. Host names use the lower-case form instead.
        const std::string iso = country.world->isoCode;
        rows.push_back(
            withState(JsonRow().add("id", country.id).add("name", country.world->name).add("iso_code", iso))
                .add("slug", slugOf(country.world->name))
                .add("is_virtual", virtualLocations.count(iso) > 0)
                .text());
    }
    body.push_back(section("country", rows));

    rows.clear();
    for (const Country& country : countries) {
        for (const City& city : country.cities) {
            rows.push_back(
                withState(
                    JsonRow().add("id", city.id).add("city_name", city.name).add("country_id", city.country))
                    .text());
        }
    }
    body.push_back(section("city", rows));

    rows.clear();
    for (int p = 0; p < protocolCount; ++p) {
        rows.push_back(withState(JsonRow()
                                     .add("id", p + 1)
                                     .add("name", protocols[p].name)
                                     .add("number", p + 1)
                                     .add("description", protocols[p].description))
                           .add("is_default", p + 1 == defaultProtocol ? 1 : 0)
                           .add("slug", protocols[p].slug)
                           .text());
    }
    body.push_back(section("protocol", rows));

    rows.clear();
    for (size_t c = 0; c < std::size(purposeChannels); ++c) {
        rows.push_back(withState(JsonRow()
                                     .add("id", int(c) + 1)
                                     .add("title", purposeChannels[c].title)
                                     .add("recommend_protocol", purposeChannels[c].protocol)
                                     .add("purpose_id", purposeChannels[c].purpose))
                           .text());
    }
    body.push_back(section("channel", rows));

    // Which countries offer which purpose; every purpose gets at least one country.
    std::map<int, std::vector<int>> purposeCountries;
    rows.clear();
    for (const Country& country : countries) {
        for (int p = 0; p < 4; ++p) {
            // The chance is drawn first for each pair, so the number of draws does not depend on
            // the fallback. The fallback applies at the last country: a purpose that has none by
            // then gets that one.
            if (random.chance(purposes[p].countryChance) ||
                (purposeCountries[p + 1].empty() && &country == &countries.back())) {
                purposeCountries[p + 1].push_back(country.id);
                rows.push_back(withState(JsonRow()
                                             .add("id", int(rows.size()) + 1)
                                             .add("country_id", country.id)
                                             .add("purpose_id", p + 1))
                                   .text());
            }
        }
    }
    body.push_back(section("country_purpose", rows));

    rows.clear();
    // Runs on across cities and countries, so ids are unique in the whole section and not just
    // within a city.
    int centre = 0;
    for (const Country& country : countries) {
        const std::string iso = lower(country.world->isoCode);
        for (const City& city : country.cities) {
            // Gives 1 or 2 centres for a city in the small size and 3 to 7 in the full one.
            const int count = small ? 1 + random.below(2) : 3 + random.below(5);
            const std::string citySlug = slugOf(city.name);
            for (int n = 1; n <= count; ++n) {
                const int id = ++centre;
                // The number n restarts at 1 in each city, while the id does not. With the code DE
                // and the city slug berlin, the first host name begins with de-berlin-01. The
                // address takes id - 1 because its index counts from 0.
                rows.push_back(withState(JsonRow()
                                             .add("id", id)
                                             .add("name", city.name + " " + twoDigits(n))
                                             .add("country_id", country.id)
                                             .add("city_id", city.id)
                                             .add("host_name", iso + "-" + citySlug + "-" + twoDigits(n) +
                                                                   ".vpn.tarvo.example")
                                             .add("ping_ip_address", documentationAddress(id - 1)))
                                   .text());
            }
        }
    }
    body.push_back(section("data_center", rows));

    // Protocols of each country: the first three everywhere, the others often; a city offers most
    // of its country's protocols.
    for (Country& country : countries) {
        for (int p = 1; p <= protocolCount; ++p) {
            // The first three ids pass without a draw, so only the other seven use up a random
            // number for each country.
            if (p <= 3 || random.chance(80)) {
                country.protocols.push_back(p);
            }
        }
    }
    rows.clear();
    for (const Country& country : countries) {
        for (const City& city : country.cities) {
            // Walks the country's own list, so a city never offers a protocol that its country
            // lacks.
            for (const int p : country.protocols) {
                if (random.chance(90)) {
                    rows.push_back(withState(JsonRow()
                                                 .add("id", int(rows.size()) + 1)
                                                 .add("city_id", city.id)
                                                 .add("protocol_id", p))
                                       .text());
                }
            }
        }
    }
    body.push_back(section("city_protocol", rows));

    rows.clear();
    for (size_t c = 0; c < std::size(purposeChannels); ++c) {
        // Both sides use purpose ids counted from 1. The 70 percent draw is made per country and
        // channel, so countries with the same purpose can differ in their channels.
        for (const int countryId : purposeCountries[purposeChannels[c].purpose]) {
            if (random.chance(70)) {
                rows.push_back(withState(JsonRow()
                                             .add("id", int(rows.size()) + 1)
                                             .add("country_id", countryId)
                                             .add("channel_id", int(c) + 1)
                                             .add("purpose_id", purposeChannels[c].purpose))
                                   .text());
            }
        }
    }
    body.push_back(section("country_channel", rows));

    rows.clear();
    for (const Country& country : countries) {
        // Writes the stored lists without drawing, so these rows agree with the choices
        // city_protocol was made from.
        for (const int p : country.protocols) {
            rows.push_back(withState(JsonRow()
                                         .add("id", int(rows.size()) + 1)
                                         .add("country_id", country.id)
                                         .add("protocol_id", p))
                               .text());
        }
    }
    body.push_back(section("country_protocol", rows));

    {
        const std::string site = "https://www.tarvo.example/";
        JsonRow links;
        links.add("ip_to_location_url", site + "what-is-my-ip")
            .add("support", site + "support")
            .add("privacy_policy", site + "privacy-policy")
            .add("terms_conditions", site + "terms")
            .add("download_link", site + "download")
            .add("android_download_link", site + "download/android")
            .add("windows_download_link", site + "download/windows")
            .add("mac_download_link", site + "download/mac")
            .add("ios_download_link", site + "download/ios")
            .add("share_link", site + "invite");
        // This section is a single object and bypasses section(), so its count is recorded by hand
        // as 1.
        m_rowCounts.emplace_back("external_link", 1);
        body.push_back(JsonRow::quoted("external_link") + ": " + links.text());
    }

    rows.clear();
    for (size_t f = 0; f < std::size(features); ++f) {
        rows.push_back(withState(JsonRow().add("id", int(f) + 1).add("name", features[f].name))
                           .add("slug", features[f].slug)
                           .add("show_configure", features[f].showConfigure)
                           .add("description", features[f].description)
                           .text());
    }
    body.push_back(section("advance_feature", rows));

    rows.clear();
    for (int p = 0; p < 4; ++p) {
        for (const int countryId : purposeCountries[p + 1]) {
            // The list holds feature ids already counted from 1, so they are written as they are,
            // while the purpose index still needs its + 1.
            for (const int feature : purposes[p].features) {
                if (random.chance(50)) {
                    rows.push_back(withState(JsonRow()
                                                 .add("id", int(rows.size()) + 1)
                                                 .add("advance_feature_id", feature)
                                                 .add("country_id", countryId)
                                                 .add("purpose_id", p + 1))
                                       .text());
                }
            }
        }
    }
    body.push_back(section("country_advance_feature", rows));

    {
        // The items are plain strings, not row objects, so the array is put together here on one
        // line and its count is recorded separately.
        std::string events = JsonRow::quoted("mixpanel_event") + ": [";
        for (size_t e = 0; e < std::size(analyticsEvents); ++e) {
            events += (e == 0 ? "" : ", ") + JsonRow::quoted(analyticsEvents[e]);
        }
        m_rowCounts.emplace_back("mixpanel_event", std::size(analyticsEvents));
        body.push_back(events + "]");
    }

    // Streaming channels: distinct names drawn from words and kinds; a few share their display order.
    const int channelCount = small ? 40 : 300;
    std::vector<std::pair<std::string, int>> channelNames; // name, category
    std::set<std::string> taken;
    // Runs until enough distinct names are found. The 30 words and 18 kinds give 540 pairs, or
    // 1620 names with the two suffixes and the bare form, well above the 300 needed. Raising
    // channelCount towards that number would slow the loop, and passing it would keep the loop
    // from ending.
    while (int(channelNames.size()) < channelCount) {
        const int category = random.below(int(std::size(categories)));
        const auto& kinds = categories[category].kinds;
        // Drawn one statement at a time: the operands of one expression are evaluated in an order
        // each compiler picks, and the catalogue must not depend on the compiler.
        const char* const kind = kinds[size_t(random.below(int(kinds.size())))];
        const char* const word = channelWords[random.below(int(std::size(channelWords)))];
        std::string name = std::string(word) + " " + kind;
        // About 30 percent of the names get a suffix, split evenly between the two. The inner draw
        // happens only when the outer one succeeds.
        if (random.chance(30)) {
            name += random.chance(50) ? " TV" : " Play";
        }
        // A repeated name is dropped and drawn again, with its category. The suffix is part of the
        // comparison, so "Aurora Cinema" and "Aurora Cinema TV" can both appear.
        if (taken.insert(name).second) {
            channelNames.emplace_back(name, category);
        }
    }
    rows.clear();
    int order = 0;
    for (int c = 0; c < channelCount; ++c) {
        const std::string slug = slugOf(channelNames[size_t(c)].first);
        // Every 25th channel keeps the order of the one before it: ids 24 and 25 both get 24, and
        // id 26 gets 25. The 300 channels of the full size thus end at order 288.
        if (c % 25 != 24) {
            ++order;
        }
        rows.push_back(
            withState(JsonRow()
                          .add("id", c + 1)
                          .add("name", channelNames[size_t(c)].first)
                          .add("channel_url", "https://" + slug + ".example/")
                          .add("icon_url", "https://static.tarvo.example/channels/" + slug + ".png")
                          .add("order", order))
                .add("category_id", channelNames[size_t(c)].second + 1)
                .add("category_name", categories[channelNames[size_t(c)].second].name)
                .text());
    }
    body.push_back(section("channels", rows));

    // Each channel can be dialled with a few protocols, each through a failover host of its own.
    const int channelHosts = small ? 60 : 400;
    rows.clear();
    for (int c = 1; c <= channelCount; ++c) {
        // The set drops repeated draws, so a channel lists a protocol once, and it yields the ids
        // in ascending order whatever order they were drawn in.
        std::set<int> chosen;
        // Gives 3 to 7. It must stay at or below protocolCount, or the loop below could not find
        // enough distinct ids.
        const int count = 3 + random.below(5);
        while (int(chosen.size()) < count) {
            chosen.insert(1 + random.below(protocolCount));
        }
        for (const int p : chosen) {
            // These rows carry no status member, so they set the two update flags themselves and
            // do not go through withState.
            rows.push_back(JsonRow()
                               .add("id", int(rows.size()) + 1)
                               .add("failover_id", 1 + random.below(channelHosts))
                               .add("channel_id", c)
                               .add("protocol_id", p)
                               .add("is_deleted", 0)
                               .add("is_updated", 0)
                               .text());
        }
    }
    body.push_back(section("channels_protocol", rows));

    const int failoverCount = small ? 30 : 200;
    rows.clear();
    for (int f = 1; f <= failoverCount; ++f) {
        // Hands the hosts out to the countries in turn and needs at least one country. The number
        // in the name goes up after each full round: with 12 countries, host 13 belongs to the
        // first country again and gets (13 - 1) / 12 + 1 = 2, written as 02.
        const Country& country = countries[size_t(f - 1) % countries.size()];
        rows.push_back(JsonRow()
                           .add("failover_id", f)
                           .add("failover", "fo-" + lower(country.world->isoCode) + "-" +
                                                twoDigits((f - 1) / int(countries.size()) + 1) +
                                                ".vpn.tarvo.example")
                           .add("is_updated", 0)
                           .add("is_deleted", 0)
                           .text());
    }
    body.push_back(section("failovers", rows));

    rows.clear();
    for (size_t feature = 1; feature <= std::size(features); ++feature) {
        std::set<int> hosts;
        // Must stay at or below failoverCount, since the hosts drawn below are distinct: 4 out of
        // 30 in the small size, 20 out of 200 in the full one.
        const int count = small ? 4 : 20;
        while (int(hosts.size()) < count) {
            // Drawn within failoverCount, so each id has a row in the failovers section.
            hosts.insert(1 + random.below(failoverCount));
        }
        for (const int host : hosts) {
            rows.push_back(JsonRow()
                               .add("id", int(rows.size()) + 1)
                               .add("advance_feature_id", int(feature))
                               .add("failover_id", host)
                               .add("is_updated", 0)
                               .add("is_deleted", 0)
                               .text());
        }
    }
    body.push_back(section("avf_failovers", rows));

    // A fixed time stamp keeps the text independent of the clock. This member is not entered in
    // m_rowCounts.
    body.push_back(JsonRow::quoted("property") + ": " +
                   JsonRow().add("sTimeStamp", "2026-12-01 00:00:00").add("iIsReferralEnabled", true).text());

    std::string text =
        "{\n\"header\": " + JsonRow().add("code", 0).add("message", "Success").text() + ",\n\"body\": {\n";
    // The sections come without commas of their own, so the separator is added here and left out
    // after the last one, as JSON allows no trailing comma.
    for (size_t i = 0; i < body.size(); ++i) {
        text += body[i] + (i + 1 < body.size() ? ",\n" : "\n");
    }
    return text + "}\n}\n";
}
