// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/random_source.h"

#include <random>

namespace telvaro {

/** The standard library's Mersenne twister. */
class StdRandomSource : public RandomSource {
public:
    void reseed(std::uint64_t seed) override { m_engine.seed(seed); }
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

private:
    std::mt19937_64 m_engine;
};

} // namespace telvaro
