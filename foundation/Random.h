#pragma once

#include <cstdint>
#include <random>

namespace Foundation {

// The program's random generator: seeded once per work (from the time of
// day, or from a given seed for tests and kv2tool play) and used by every
// shuffle of that work.
class Random
{
public:
    explicit Random(std::uint32_t seed = 0) : m_engine(seed) {}

    void seed(std::uint32_t seed) { m_engine.seed(seed); }
    // A uniformly chosen integer from 0 to bound - 1; bound must be positive.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_engine); }

private:
    std::mt19937 m_engine;
};

} // namespace Foundation
