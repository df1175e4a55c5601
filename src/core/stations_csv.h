// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/stations.h"
#include "core/stations_moon.h"

#include <cstddef>
#include <string>
#include <vector>

namespace telvaro {

/**
 * The stations at the given indices, in that order, as CSV (RFC 4180):
 * a header row, lines ending in CR LF, a field quoted only when it holds a
 * comma, a quote or a line break. Times are ISO 8601 UTC, distances and
 * bearings whole numbers, the Moon's elevation in degrees to a tenth; a
 * value not known is an empty field. The Moon's columns are those of moon,
 * as of its last update. A text cell (callsign, locator, band, mode, report
 * state, Moon window) that begins with =, +, -, @, a tab or a CR gets an
 * apostrophe in front, so that no spreadsheet takes it for a formula;
 * numbers, the Moon's elevation below the horizon among them, keep their
 * minus sign.
 */
std::string stationsCsv(const Stations& stations, const StationsMoon& moon,
                        const std::vector<std::size_t>& rows);

/** "144.118": a frequency in MHz with its three decimals. */
std::string megahertz(std::int64_t hz);
/** A distance or bearing as a whole number; a bearing that rounds to 360 is 0. */
long wholeKm(double km);
long wholeBearing(double bearing);

} // namespace telvaro
