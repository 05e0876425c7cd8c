#pragma once

#include <cstdint>

// A small deterministic random source (SplitMix64): the same seed gives the same sequence on every
// platform and compiler, unlike the standard library's distributions.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed)
        : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from 0 to bound - 1.
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

    // True with the given chance in percent.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t m_state;
};
