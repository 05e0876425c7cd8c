#pragma once

#include <vector>

// Countries and territories with their ISO 3166-1 alpha-2 codes and real city names (UTF-8), grouped
// by region, in the order the sample catalogue lists them.
struct WorldCountry {
    const char* isoCode;
    const char* name;
    std::vector<const char*> cities;
};

const std::vector<WorldCountry>& worldCountries();
