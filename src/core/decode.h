// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telvaro {

/** The modes MAP65 decodes. */
enum class Mode { JT65, Q65 };

/** "JT65", "Q65": as reports, the table and the state file name a mode. */
constexpr std::string_view modeName(Mode mode) {
    return mode == Mode::Q65 ? "Q65" : "JT65";
}

/** What a calling station's message says: CQ, or QRZ. */
enum class CallKind { CQ, QRZ };

constexpr std::string_view callKindName(CallKind kind) {
    return kind == CallKind::QRZ ? "QRZ" : "CQ";
}

/** The station a CQ or QRZ message names. */
struct Call {
    std::string callsign;
    /** Four characters, in capitals. */
    std::string locator;
    CallKind kind = CallKind::CQ;

    bool operator==(const Call&) const = default;
};

/**
 * One decode as MAP65 wrote it in its receive log, whatever its message:
 * what the spot service is told of a calling station, and what a program
 * that follows the whole QSO (a logger, a call roster) wants of any decode.
 */
struct Decode {
    /** The frequency MAP65 names, in Hz: 144.118 MHz is 144118000. */
    std::int64_t frequencyHz = 0;
    /** MAP65's DF: the signal's offset from that frequency, Hz. */
    int df = 0;
    int snr = 0;
    /** Its DT, the time offset in seconds, as MAP65 wrote it ("0.4", "-.4"): reports carry it so.
     */
    std::string dt;
    Mode mode = Mode::JT65;
    /** The submode's letter where the line names it ("B" of JT65B), else empty. */
    std::string submode;
    /** The message, trimmed, without the mark of doubt. */
    std::string message;
    /**
     * MAP65 marked it as a guess: a JT65 deep-search decode of low quality,
     * false more often than not.
     */
    bool doubtful = false;
    /** When MAP65 heard it, as its log line and the date above it tell; nothing when they do not.
     */
    std::optional<UtcTime> heard{};
    /** The station calling, when the message is a CQ or QRZ that names one. */
    std::optional<Call> call{};

    bool operator==(const Decode&) const = default;
};

/** What the spot register made of a call. */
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
