// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace telvaro {

/** An amateur band that weak-signal and EME operators use, by its edges. */
struct Band {
    /** "2 m", "70 cm", ...: as operators name it. */
    std::string_view name;
    std::int64_t lowHz = 0;
    std::int64_t highHz = 0;
};

/**
 * The bands from 6 m up to 3 cm, lowest first, each from the lowest edge to
 * the highest that an IARU region's band plan gives it (70 cm is 430-440
 * MHz in Region 1 and 420-450 in Region 2), so a station is placed wherever
 * it calls from.
 */
std::span<const Band> bandPlan();

/** The band holding a frequency, edges included; nothing outside every band. */
std::optional<Band> bandOf(std::int64_t hz);

} // namespace telvaro
