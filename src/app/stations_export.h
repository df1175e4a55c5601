// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace telvaro {

class Dialogs;
class Stations;

/** The message when the chosen file cannot be written. */
std::string stationsNotWrittenMessage(const std::string& path);

/**
 * The Export... action: asks where to write the stations at rows (indices
 * into stations, in the table's order), suggesting initialFolder, and
 * writes them there as CSV in one step. A file that cannot be written is
 * said so in a message, and any file there before stays whole. Nothing
 * happens when the operator cancels. Gives the path chosen, if any.
 */
std::optional<std::string> exportStations(Dialogs& dialogs, const Stations& stations,
                                          const std::vector<std::size_t>& rows,
                                          const std::string& initialFolder, UtcTime utcNow);

} // namespace telvaro
