// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <cstdint>
#include <optional>
#include <string>

namespace telvaro {

/**
 * One decode as MAP65 wrote it in its receive log, whatever its message:
 * calls, replies, reports, 73s. What a program that follows the whole QSO
 * (a logger, a call roster) wants of it.
 */
struct DecodeLine {
    /** The frequency MAP65 names, in Hz: 144.118 MHz is 144118000. */
    std::int64_t frequencyHz = 0;
    /** MAP65's DF: the signal's offset from that frequency, Hz. */
    int df = 0;
    /** Its DT: the time offset, seconds. */
    double dt = 0;
    int snr = 0;
    /** The second of the UTC day MAP65 wrote with it. */
    int utcSecond = 0;
    /** "JT65" or "Q65". */
    std::string mode;
    /** The submode's letter where the line names it ("B" of JT65B), else empty. */
    std::string submode;
    /** The message, trimmed, without the mark of doubt. */
    std::string message;
    /** MAP65 marked the decode as doubtful. */
    bool doubtful = false;
    /** When MAP65 heard it: its time of day on the date the log gives. */
    std::optional<UtcTime> heard{};

    bool operator==(const DecodeLine&) const = default;
};

} // namespace telvaro
