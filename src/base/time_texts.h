// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <optional>
#include <string>
#include <string_view>

namespace telvaro {

// Every written form of a UTC moment the program shows or stores, in one
// place, so that the table, its export, the status line and the state file
// say a time the same way.

/** "2026-03-03": the status line's date and the export's file name. */
std::string isoDate(UtcTime time);

/** "21:14:05": a time of day, as the table and the status line show it. */
std::string clockTime(UtcTime time);

/** "2026-03-03T10:00:30Z": to the second, as a spreadsheet reads it. */
std::string isoUtcSeconds(UtcTime time);

/** "2026-03-03T10:00:00.000Z": to the millisecond, as the state file keeps it. */
std::string isoUtcMillis(UtcTime time);

/** A moment isoUtcMillis wrote; nothing for any other text. */
std::optional<UtcTime> readIsoUtcMillis(std::string_view text);

} // namespace telvaro
