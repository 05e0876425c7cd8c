// tarvo-catalogue-gen: writes a deterministic sample catalogue in the service's wire layout.
//
//   tarvo-catalogue-gen [--small] [--seed N] [--output FILE]
//
// Without --output the catalogue goes to standard output; the row counts go to standard error.
#include "CatalogueGenerator.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    CatalogueGenerator::Options options;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--small") {
            options.small = true;
        } else if (argument == "--seed" && i + 1 < argc) {
            char* end = nullptr;
            options.seed = std::strtoull(argv[++i], &end, 10);
            if (!end || *end != '\0') {
                std::cerr << "--seed takes a whole number\n";
                return 2;
            }
        } else if (argument == "--output" && i + 1 < argc) {
            output = argv[++i];
        } else {
            std::cerr << "usage: tarvo-catalogue-gen [--small] [--seed N] [--output FILE]\n";
            return 2;
        }
    }

    CatalogueGenerator generator(options);
    const std::string catalogue = generator.generate();
    if (output.empty()) {
        std::cout << catalogue;
    } else {
        // Written beside the target and renamed, so a reader never sees half a file.
        const std::string partial = output + ".partial";
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << catalogue;
        file.close();
        if (!file || std::rename(partial.c_str(), output.c_str()) != 0) {
            std::cerr << "cannot write " << output << ": " << std::strerror(errno) << "\n";
            std::remove(partial.c_str());
            return 1;
        }
    }
    size_t total = 0;
    for (const auto& [key, count] : generator.rowCounts()) {
        total += count;
    }
    std::cerr << "tarvo-catalogue-gen: " << total << " rows, " << catalogue.size() << " bytes\n";
    return 0;
}
