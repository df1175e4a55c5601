// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace telvaro {

/** A pseudo-random generator that is re-seeded before each draw. */
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseed(std::uint64_t seed) = 0;
    /** Uniform in [0, 1). */
    virtual double next() = 0;
};

class StdRandomSource : public RandomSource {
public:
    void reseed(std::uint64_t seed) override { m_engine.seed(seed); }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    std::mt19937_64 m_engine;
};

} // namespace telvaro
