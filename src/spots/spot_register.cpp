// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_register.h"

#include "base/locale_formats.h"
#include "support/trace.h"

namespace telvaro {

SpotRegister::SpotRegister(SendSpot sendSpot, const Trace& trace, const Clock& clock,
                           const LocaleFormats& formats)
    : m_sendSpot(std::move(sendSpot)), m_trace(trace), m_clock(clock), m_formats(formats) {}

std::int16_t SpotRegister::findCallsign(std::string_view callsign) const {
    const auto found = m_index.find(std::string(callsign));
    return found == m_index.end() ? std::int16_t{-1} : found->second;
}

UtcTime SpotRegister::nowToTheSecond() const {
    return std::chrono::floor<std::chrono::seconds>(m_clock.utcNow());
}

std::int64_t SpotRegister::lapse(UtcTime lastReported, UtcTime utcNow) {
    return (std::chrono::floor<std::chrono::minutes>(utcNow) -
            std::chrono::floor<std::chrono::minutes>(lastReported))
        .count();
}

void SpotRegister::restore(const std::vector<Entry>& entries) {
    m_spotCalls.clear();
    m_spotTimes.clear();
    m_index.clear();
    for (const Entry& entry : entries) {
        if (m_spotCalls.size() == kCapacity) {
            break;
        }
        const auto index = static_cast<std::int16_t>(m_spotCalls.size());
        if (m_index.emplace(entry.callsign, index).second) {
            m_spotCalls.push_back(entry.callsign);
            m_spotTimes.push_back(entry.lastReported);
        }
    }
}

SpotDecision SpotRegister::registerSpot(const Decode& decode) {
    const std::int16_t i = findCallsign(decode.callsign);
    if (i >= 0) {
        const auto slot = static_cast<std::size_t>(i);
        const UtcTime now = nowToTheSecond();
        m_trace.write("  >>> Time lapse=" + std::to_string(lapse(m_spotTimes[slot], now)) +
                      " for Callsign=" + m_spotCalls[slot] + " since " +
                      generalDateTime(m_clock.localReading(m_spotTimes[slot]), m_formats) +
                      ". Ind=" + std::to_string(i) + " >>>");
        if (suppresses(m_spotTimes[slot], now)) {
            return SpotDecision::Suppressed;
        }
        m_sendSpot(decode);
        m_spotTimes[slot] = now;
        return SpotDecision::Reported;
    }

    // A new callsign: each step is tried even when the one before it failed.
    std::size_t n = m_spotCalls.size();
    try {
        if (n >= kCapacity) {
            m_spotCalls.clear();
            m_spotTimes.clear();
            m_index.clear();
            n = 0;
        }
        m_spotCalls.push_back(decode.callsign);
        m_spotTimes.push_back(nowToTheSecond());
        m_index.emplace(decode.callsign, static_cast<std::int16_t>(n));
    } catch (...) {
        // Keep the arrays parallel; the station counts as new next time.
        m_spotCalls.resize(n);
        m_spotTimes.resize(n);
        m_index.erase(decode.callsign);
    }
    try {
        m_sendSpot(decode);
    } catch (...) {
    }
    m_trace.write("  >>> New Callsign " + decode.callsign + " to array. Ind=" + std::to_string(n) +
                  ", Loc=" + decode.locator + " >>>");
    return SpotDecision::Reported;
}

} // namespace telvaro
