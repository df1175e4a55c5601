// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <optional>
#include <string>

namespace telvaro {

/** A CQ or QRZ call taken from one receive-log line. */
struct Decode {
    std::string callsign;
    std::string locator;   // four characters
    std::string frequency; // Hz, decimal digits
    std::string mode;      // "JT65" or "Q65"
    std::string snr;
    std::string df;
    std::string extra;
    std::string kind; // "CQ" or "QRZ"
    /** When MAP65 heard it, as its log line tells; nothing when the line does not. */
    std::optional<UtcTime> heard{};
    /**
     * MAP65 marked it as a guess: a JT65 deep-search decode of low quality,
     * false more often than not.
     */
    bool doubtful = false;

    bool operator==(const Decode&) const = default;
};

/** What the spot register made of a decode. */
enum class SpotDecision {
    Reported,
    /** The station was reported no more than 15 minute boundaries ago. */
    Suppressed,
    /** The operator's own station, heard by its own echo: never reported. */
    OwnStation,
    /** MAP65 marked the decode doubtful: never reported. */
    Doubtful,
    /** New, but the register is full of stations it must hold back: not reported. */
    RegisterFull,
};

} // namespace telvaro
