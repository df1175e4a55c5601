// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_register.h"

#include "base/locale_formats.h"
#include "core/station_identity.h"
#include "support/trace.h"

#include <algorithm>
#include <iterator>

namespace telvaro {

SpotRegister::SpotRegister(OwnCallsign ownCallsign, const Context& context,
                           const LocaleFormats& formats)
    : m_ownCallsign(std::move(ownCallsign)), m_trace(context.trace), m_clock(context.clock),
      m_formats(formats) {}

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
    const UtcTime now = nowToTheSecond();
    m_entries.clear();
    m_index.clear();
    for (const Entry& entry : entries) {
        if (m_entries.size() == kCapacity) {
            break;
        }
        const auto index = static_cast<std::int16_t>(m_entries.size());
        if (m_index.emplace(entry.callsign, index).second) {
            m_entries.push_back({entry.callsign, std::min(entry.lastReported, now)});
        }
    }
}

bool SpotRegister::roomForNew(UtcTime now) {
    if (m_entries.size() < kCapacity) {
        return true;
    }
    // Those reported more than 15 minute boundaries ago would be reported
    // again anyway: forgetting them forgets nothing the rule needs. Made
    // apart and swapped in, so that a failure halfway leaves the register
    // as it was.
    std::vector<Entry> entries;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(entries),
                 [now](const Entry& entry) { return suppresses(entry.lastReported, now); });
    std::unordered_map<std::string, std::int16_t> index;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        index.emplace(entries[i].callsign, static_cast<std::int16_t>(i));
    }
    m_entries.swap(entries);
    m_index.swap(index);
    const std::size_t kept = m_entries.size();
    m_trace.write("  >>> Register full: " + std::to_string(kCapacity - kept) +
                  " callsigns reported more than " + std::to_string(kSuppressMinutes) +
                  " minutes ago forgotten >>>");
    return kept < kCapacity;
}

SpotDecision SpotRegister::registerSpot(const Decode& decode) {
    const std::string& callsign = decode.call->callsign;
    if (decode.doubtful) {
        m_trace.write("  >>> Doubtful decode of " + callsign +
                      " not reported: MAP65 marked it \"?\" >>>");
        return SpotDecision::Doubtful;
    }
    if (const std::string own = m_ownCallsign(); sameStation(callsign, own)) {
        m_trace.write("  >>> " + callsign + " is the own station (" + own + "), not reported >>>");
        return SpotDecision::OwnStation;
    }
    const std::int16_t i = findCallsign(callsign);
    if (i >= 0) {
        Entry& entry = m_entries[static_cast<std::size_t>(i)];
        const UtcTime now = nowToTheSecond();
        const std::int64_t minutes = lapse(entry.lastReported, now);
        m_trace.write("  >>> Time lapse=" + std::to_string(minutes) +
                      " for Callsign=" + entry.callsign + " since " +
                      generalDateTime(m_clock.localReading(entry.lastReported), m_formats) +
                      ". Ind=" + std::to_string(i) + " >>>");
        if (suppresses(entry.lastReported, now)) {
            return SpotDecision::Suppressed;
        }
        if (minutes < 0) {
            m_trace.write("  >>> The clock was set back since the last report of " +
                          entry.callsign + ": not a repeat >>>");
        }
        reported(decode);
        entry.lastReported = now;
        return SpotDecision::Reported;
    }

    // A new callsign. The entry and its index are made before either is
    // kept, so that a failure keeps neither and the station counts as new
    // next time.
    const UtcTime now = nowToTheSecond();
    if (!roomForNew(now)) {
        m_trace.write("  >>> Register full of callsigns reported in the last " +
                      std::to_string(kSuppressMinutes) + " minutes: " + callsign +
                      " not reported >>>");
        return SpotDecision::RegisterFull;
    }
    const std::size_t n = m_entries.size();
    Entry entry{callsign, now};
    m_entries.reserve(n + 1);
    m_index.emplace(callsign, static_cast<std::int16_t>(n));
    m_entries.push_back(std::move(entry));
    reported(decode);
    m_trace.write("  >>> New Callsign " + callsign + " to array. Ind=" + std::to_string(n) +
                  ", Loc=" + decode.call->locator + " >>>");
    return SpotDecision::Reported;
}

} // namespace telvaro
