// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "spots/spot_register.h"

#include <string>
#include <vector>

namespace telvaro::test {

/** The register's callsigns, in its order. */
inline std::vector<std::string> registeredCalls(const SpotRegister& reg) {
    std::vector<std::string> calls;
    for (const SpotRegister::Entry& entry : reg.entries()) {
        calls.push_back(entry.callsign);
    }
    return calls;
}

/** When each of the register's callsigns was last reported, in its order. */
inline std::vector<UtcTime> registeredTimes(const SpotRegister& reg) {
    std::vector<UtcTime> times;
    for (const SpotRegister::Entry& entry : reg.entries()) {
        times.push_back(entry.lastReported);
    }
    return times;
}

} // namespace telvaro::test
