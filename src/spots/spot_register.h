// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "core/decode.h"
#include "ports/clock.h"
#include "support/context.h"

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
 * exactly, case included. A doubtful decode, and one of the own station
 * (its echo, with or without a prefix or suffix), is never reported.
 *
 * The boundaries are counted on UTC, where they fall at the same instants in
 * every zone, so a change of summer time neither holds a station back for an
 * hour more nor lets it through at once; the trace shows local times. The
 * types keep the two apart: a rule given the wall clock does not compile.
 * A clock set back (NTP correcting a fast clock) leaves reports that seem
 * to lie ahead: such a report is no repeat, since how long ago it was made
 * is unknown, and the station is reported as if heard anew. A restored report
 * time ahead of the clock is taken as now.
 */
class SpotRegister {
public:
    /**
     * The register's size, the range of its 16-bit indices. When it is full,
     * a new callsign makes it forget the stations last reported more than
     * 15 minute boundaries ago, which a repeat would report anyway; full of
     * stations reported within them, it reports no new one, since it could
     * not hold it back.
     */
    static constexpr std::size_t kCapacity = 32768;
    static constexpr std::int64_t kSuppressMinutes = 15;

    /** The own callsign as the operator has set it now. */
    using OwnCallsign = std::function<std::string()>;

    /** All references must outlive the register. */
    SpotRegister(OwnCallsign ownCallsign, const Context& context, const LocaleFormats& formats);

    /** The callsign's index, or -1. */
    std::int16_t findCallsign(std::string_view callsign) const;

    /**
     * Reports the station the decode calls, raising `reported`, or says why
     * not. The decode has a call.
     */
    SpotDecision registerSpot(const Decode& decode);
    /** Raised for each decode the register reports, while it judges it: the report is to be made.
     */
    Signal<const Decode&> reported;

    /** Minute boundaries from a report at lastReported to utcNow; negative behind a clock set back.
     */
    static std::int64_t lapse(UtcTime lastReported, UtcTime utcNow);
    /** Whether a station last reported then is still held back at utcNow. */
    static bool suppresses(UtcTime lastReported, UtcTime utcNow) {
        const std::int64_t minutes = lapse(lastReported, utcNow);
        return minutes >= 0 && minutes <= kSuppressMinutes;
    }

    /** A callsign reported, and when: what the state file keeps of the register. */
    struct Entry {
        std::string callsign;
        /** To the second. */
        UtcTime lastReported;

        bool operator==(const Entry&) const = default;
    };
    /**
     * Takes the entries of an earlier run as its own, in their order, in
     * place of what it holds; a callsign listed twice keeps its first entry,
     * and a time ahead of the clock is taken as now.
     */
    void restore(const std::vector<Entry>& entries);

    /** The callsigns reported, in the order first reported, each with its last report. */
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    UtcTime nowToTheSecond() const;
    /** A new callsign: makes room for it, and says whether there is. */
    bool roomForNew(UtcTime now);

    OwnCallsign m_ownCallsign;
    const Trace& m_trace;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    std::vector<Entry> m_entries;
    // Beside the entries so that a lookup stays cheap with a full register.
    std::unordered_map<std::string, std::int16_t> m_index;
};

} // namespace telvaro
