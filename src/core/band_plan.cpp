// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/band_plan.h"

#include <array>

namespace telvaro {

namespace {

constexpr std::int64_t kMHz = 1000000;

constexpr std::array<Band, 9> kBands{{
    {"6 m", 50 * kMHz, 54 * kMHz},
    {"4 m", 70 * kMHz, 70500000},
    {"2 m", 144 * kMHz, 148 * kMHz},
    {"70 cm", 420 * kMHz, 450 * kMHz},
    {"23 cm", 1240 * kMHz, 1300 * kMHz},
    {"13 cm", 2300 * kMHz, 2450 * kMHz},
    {"9 cm", 3300 * kMHz, 3500 * kMHz},
    {"6 cm", 5650 * kMHz, 5925 * kMHz},
    {"3 cm", 10000 * kMHz, 10500 * kMHz},
}};

} // namespace

std::span<const Band> bandPlan() {
    return kBands;
}

std::optional<Band> bandOf(std::int64_t hz) {
    for (const Band& band : kBands) {
        if (hz >= band.lowHz && hz <= band.highHz) {
            return band;
        }
    }
    return std::nullopt;
}

} // namespace telvaro
