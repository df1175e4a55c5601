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
 * Remembers every callsign reported since the program started and when it
 * was last reported. A station is reported when it is new, or when more than
 * 15 minute boundaries have passed since its last report (10:00:59 and
 * 10:16:00 are 16 boundaries apart); a repeat within that is suppressed.
 * Callsigns are compared exactly, case included.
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

    const std::vector<std::string>& spotCalls() const { return m_spotCalls; }
    const std::vector<DateTime>& spotTimes() const { return m_spotTimes; }

private:
    DateTime nowToTheSecond() const;

    SendSpot m_sendSpot;
    const Trace& m_trace;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    std::vector<std::string> m_spotCalls;
    std::vector<DateTime> m_spotTimes;
    // Beside the two arrays so that a lookup stays cheap with a full register.
    std::unordered_map<std::string, std::int16_t> m_index;
};

} // namespace telvaro
