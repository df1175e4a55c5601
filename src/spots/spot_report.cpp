// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_report.h"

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

} // namespace telvaro
