// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/stations.h"

#include <cstddef>
#include <string>
#include <vector>

namespace telvaro {

/**
 * The stations at the given indices, in that order, as CSV (RFC 4180):
 * a header row, lines ending in CR LF, a field quoted only when it holds a
 * comma, a quote or a line break. Times are ISO 8601 UTC, distances and
 * bearings whole numbers; a value not known is an empty field. A text cell
 * (callsign, locator, mode, report state) that begins with =, +, -, @, a tab
 * or a CR gets an apostrophe in front, so that no spreadsheet takes it for a
 * formula; numbers keep their minus sign.
 */
std::string stationsCsv(const Stations& stations, const std::vector<std::size_t>& rows);

/** "144.118": a frequency in MHz with its three decimals. */
std::string megahertz(std::int64_t hz);
/** "2026-03-03T10:00:30Z". */
std::string isoUtc(UtcTime t);
/** A distance or bearing as a whole number; a bearing that rounds to 360 is 0. */
long wholeKm(double km);
long wholeBearing(double bearing);

} // namespace telvaro
