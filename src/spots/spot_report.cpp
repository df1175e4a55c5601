// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_report.h"

#include <vector>

namespace telvaro {

std::string spotReport(std::string_view ownCallsign, std::string_view ownLocator, const Decode& d,
                       std::string_view appVersion) {
    std::string report = "MAP65";
    for (const std::string_view field :
         {ownCallsign, ownLocator, std::string_view(d.frequency), std::string_view(d.callsign),
          std::string_view(d.locator), std::string_view(d.mode), std::string_view(d.snr),
          std::string_view(d.df), std::string_view(d.extra), std::string_view(d.kind),
          appVersion}) {
        report += '|';
        report += field;
    }
    return report;
}

std::optional<Decode> reportedDecode(std::string_view report) {
    // No field can hold a "|": the callsign and locator checks keep it out,
    // and the numbers are digits.
    std::vector<std::string_view> fields;
    for (std::size_t begin = 0;;) {
        const std::size_t bar = report.find('|', begin);
        fields.push_back(report.substr(begin, bar - begin));
        if (bar == std::string_view::npos) {
            break;
        }
        begin = bar + 1;
    }
    if (fields.size() != 12 || fields[0] != "MAP65") {
        return std::nullopt;
    }
    auto text = [&fields](std::size_t i) { return std::string(fields[i]); };
    return Decode{text(4), text(5), text(3), text(6), text(7), text(8), text(9), text(10)};
}

} // namespace telvaro
