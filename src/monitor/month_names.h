// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace telvaro {

/**
 * The months a month name of a "UTC Date:" line may mean, as bits (bit 0
 * January ... bit 11 December); 0 for a name of no month. MAP65 writes the
 * month as its system's language names it, in Latin-1 with "?" for each
 * character outside it, so the names are those of every locale Qt knows
 * (scripts/month-names), short and long. Letter case does not matter, nor
 * one dot at the end ("janv." or "Janv"). Most names mean one month; a
 * few mean another in another language ("mar": March, but May in Teso), and
 * names that the "?" leaves alike may mean many.
 * A month's number, 1 to 12 ("3", "03"), means that month.
 */
std::uint16_t monthsNamed(std::string_view name);

} // namespace telvaro
