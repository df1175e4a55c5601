// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations_csv.h"

#include "base/text.h"
#include "base/time_texts.h"
#include "core/band_plan.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace telvaro {

namespace {

std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

/**
 * A text cell as a spreadsheet takes it for text: one that begins as a
 * formula does (=, +, -, @, a tab or a CR) gets an apostrophe in front, so
 * opening the file never runs what a state file or a log put in a callsign.
 */
std::string textCell(const std::string& text) {
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        return "'" + text;
    }
    return text;
}

template <typename T> std::string optionalNumber(const std::optional<T>& value) {
    return value ? std::to_string(*value) : std::string();
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

} // namespace

std::string megahertz(std::int64_t hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(hz / 1000000),
                  static_cast<long long>(hz / 1000 % 1000));
    return text;
}

long wholeKm(double km) {
    return std::lround(km);
}

long wholeBearing(double bearing) {
    const long whole = std::lround(bearing);
    return whole == 360 ? 0 : whole;
}

std::string stationsCsv(const Stations& stations, const StationsMoon& moon,
                        const std::vector<std::size_t>& rows) {
    std::string csv = "last_heard_utc,callsign,locator,km,bearing,mhz,band,mode,snr_last,snr_best,"
                      "decodes,first_heard_utc,report,sent_utc,reports_sent,moon_el,moon_window,"
                      "moon_window_start_utc,moon_window_end_utc\r\n";
    for (const std::size_t row : rows) {
        const Stations::Station& s = stations.stations().at(row);
        const auto band = bandOf(s.frequencyHz);
        const StationsMoon::Entry noMoon;
        const StationsMoon::Entry& m = row < moon.entries().size() ? moon.entries()[row] : noMoon;
        const std::vector<std::string> fields{
            isoUtcSeconds(s.lastHeard),
            textCell(s.callsign),
            textCell(s.locator),
            s.path ? std::to_string(wholeKm(s.path->km)) : std::string(),
            s.path ? std::to_string(wholeBearing(s.path->bearing)) : std::string(),
            s.frequencyHz > 0 ? megahertz(s.frequencyHz) : std::string(),
            band ? textCell(std::string(band->name)) : std::string(),
            textCell(joined(s.modes)),
            optionalNumber(s.lastSnr),
            optionalNumber(s.bestSnr),
            std::to_string(s.decodes),
            isoUtcSeconds(s.firstHeard),
            textCell(reportStateText(s)),
            s.sentAt ? isoUtcSeconds(*s.sentAt) : std::string(),
            std::to_string(s.reportsSent),
            m.elevation ? tenths(*m.elevation) : std::string(),
            m.window ? textCell(moonWindowText(*m.window, moon.time())) : std::string(),
            m.window && m.window->start ? isoUtcSeconds(*m.window->start) : std::string(),
            m.window && m.window->end ? isoUtcSeconds(*m.window->end) : std::string(),
        };
        for (std::size_t i = 0; i < fields.size(); ++i) {
            csv += (i == 0 ? "" : ",") + field(fields[i]);
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace telvaro
