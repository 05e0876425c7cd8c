#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A sample catalogue in the service's wire layout: {"header": {...}, "body": {catalogue}}, the body
// holding every key of the catalogue import in its order. Real country names, ISO codes and city
// names; data-centre hosts under .example with addresses from the documentation ranges; everything
// else drawn from a seeded random source, so the same options always give the same text.
class CatalogueGenerator {
public:
    struct Options {
        std::uint64_t seed = 20261216;
        // About a tenth of the rows: small enough to ship inside the application bundle.
        bool small = false;
    };

    explicit CatalogueGenerator(Options options);

    std::string generate();
    // Rows per key of the last catalogue generated, in key order.
    const std::vector<std::pair<std::string, size_t>>& rowCounts() const { return m_rowCounts; }

private:
    std::string section(const char* key, const std::vector<std::string>& rows);

    Options m_options;
    std::vector<std::pair<std::string, size_t>> m_rowCounts;
};
