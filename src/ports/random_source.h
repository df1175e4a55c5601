// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace telvaro {

/** A pseudo-random generator that is re-seeded before each draw. */
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseed(std::uint64_t seed) = 0;
    /** Uniform in [0, 1). */
    virtual double next() = 0;
};

} // namespace telvaro
