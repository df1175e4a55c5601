// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/decode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace telvaro::test {

/**
 * A CQ or QRZ as the parser makes one of a MAP65 line, by default a JT65 CQ
 * on 144.118 MHz at SNR -21, DF -23 and DT 0.4.
 */
inline Decode callDecode(const std::string& callsign, const std::string& locator = "JO61",
                         std::int64_t frequencyHz = 144118000, Mode mode = Mode::JT65,
                         int snr = -21, int df = -23, const std::string& dt = "0.4",
                         CallKind kind = CallKind::CQ, std::optional<UtcTime> heard = {}) {
    Decode d;
    d.frequencyHz = frequencyHz;
    d.df = df;
    d.snr = snr;
    d.dt = dt;
    d.mode = mode;
    d.message = std::string(callKindName(kind)) + " " + callsign + " " + locator;
    d.heard = heard;
    d.call = Call{callsign, locator, kind};
    return d;
}

} // namespace telvaro::test
