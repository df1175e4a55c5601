// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/stations_export.h"

#include "base/time_texts.h"
#include "core/stations_csv.h"
#include "platform/rewrite_file.h"
#include "ports/dialogs.h"

namespace telvaro {

// Asks the operator for a place, writes the chosen rows there as CSV and shows a message when the
// write fails.
std::string stationsNotWrittenMessage(const std::string& path) {
    return "The stations could not be written to " + path +
           ". A file of that name, if there was one, is as it was.";
}

std::optional<std::string> exportStations(Dialogs& dialogs, const Stations& stations,
                                          const StationsMoon& moon,
                                          const std::vector<std::size_t>& rows,
                                          const std::string& initialFolder, UtcTime utcNow) {
    const std::string name = "stations-" + isoDate(utcNow) + ".csv";
    const auto path = dialogs.chooseSaveFile({initialFolder, name, "CSV files (*.csv)", "csv"});
    // A cancelled dialog gives no path, and the && then skips the write and the message.
    if (path && !rewriteFile(*path, stationsCsv(stations, moon, rows))) {
        dialogs.showMessage(stationsNotWrittenMessage(*path));
    }
    // Given back even after a failed write, so Telvaro::exportStations still starts the next
    // dialog in that folder.
    return path;
}

} // namespace telvaro
