// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro::test {

/**
 * The datagram the program sends of a call that MAP65 3.0 wrote as
 * test::map65LogLine does (144.118 MHz, JT65, SNR -21, DF -23, DT 0.4),
 * heard by DL1XYZ in JO62QM: the twelve fields as the service reads them.
 */
inline std::string spotReport(const std::string& callsign, const std::string& locator,
                              const std::string& kind = "CQ") {
    return "MAP65|DL1XYZ|JO62QM|144118000|" + callsign + "|" + locator + "|JT65|-21|-23|0.4|" +
           kind + "|1.3.0";
}

} // namespace telvaro::test
