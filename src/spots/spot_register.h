// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/decode.h"
#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace telvaro {

class Trace;
struct LocaleFormats;

/**
 * Remembers every callsign reported and when it was last reported. A station
 * is reported when it is new, or when more than 15 minute boundaries have
 * passed since its last report (10:00:59 and 10:16:00 are 16 boundaries
 * apart); a repeat within that is suppressed. Callsigns are compared
 * exactly, case included.
 *
 * The boundaries are counted on UTC, where they fall at the same instants in
 * every zone, so a change of summer time neither holds a station back for an
 * hour more nor lets it through at once; the trace shows local times. The
 * types keep the two apart: a rule given the wall clock does not compile.
 */
class SpotRegister {
public:
    /** Indices are 16-bit: one more new callsign starts the register afresh with it. */
    static constexpr std::size_t kCapacity = 32768;
    static constexpr std::int64_t kSuppressMinutes = 15;

    using SendSpot = std::function<void(const Decode&)>;

    /** All references must outlive the register. */
    SpotRegister(SendSpot sendSpot, const Trace& trace, const Clock& clock,
                 const LocaleFormats& formats);

    /** The callsign's index, or -1. */
    std::int16_t findCallsign(std::string_view callsign) const;

    /** Reports the decode's station through sendSpot, or suppresses it as a recent repeat. */
    SpotDecision registerSpot(const Decode& decode);

    /** Minute boundaries from a report at lastReported to utcNow; negative behind a clock set back.
     */
    static std::int64_t lapse(UtcTime lastReported, UtcTime utcNow);
    /** Whether a station last reported then is still held back at utcNow. */
    static bool suppresses(UtcTime lastReported, UtcTime utcNow) {
        return lapse(lastReported, utcNow) <= kSuppressMinutes;
    }

    struct Entry {
        std::string callsign;
        /** To the second. */
        UtcTime lastReported;
    };
    /**
     * Takes the entries of an earlier run as its own, in their order, in
     * place of what it holds; a callsign listed twice keeps its first entry.
     */
    void restore(const std::vector<Entry>& entries);

    const std::vector<std::string>& spotCalls() const { return m_spotCalls; }
    /** When each callsign was last reported. */
    const std::vector<UtcTime>& spotTimes() const { return m_spotTimes; }

private:
    UtcTime nowToTheSecond() const;

    SendSpot m_sendSpot;
    const Trace& m_trace;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    std::vector<std::string> m_spotCalls;
    std::vector<UtcTime> m_spotTimes;
    // Beside the two arrays so that a lookup stays cheap with a full register.
    std::unordered_map<std::string, std::int16_t> m_index;
};

} // namespace telvaro
