// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/decode.h"
#include "spots/spot_dispatch.h"
#include "spots/spot_register.h"

#include <vector>

namespace telvaro {

class Clock;
class Stations;

/**
 * Feeds the stations heard from the spot service's side of the program:
 * what the register made of each call, what became of each report, and the
 * stations an earlier run kept. The one place that knows how a report's
 * outcome reads as a station's.
 */
class StationsFeed {
public:
    /** The stations and the clock must outlive the feed. */
    StationsFeed(Stations& stations, const Clock& clock) : m_stations(stations), m_clock(clock) {}

    /** The register judged a decode's call. */
    void decodeJudged(const Decode& decode, SpotDecision decision);
    /** What became of a report, as the dispatch tells it. */
    void reportOutcome(const SpotDispatch::QueuedReport& queued, SpotDispatch::Outcome outcome);

    /**
     * While an earlier run's state comes back, a waiting report of a station
     * the state kept whole is no news: the station stays as it was kept.
     */
    void setRestoring(bool restoring) { m_restoring = restoring; }
    /** The stations the register holds back, as an earlier run reported them. */
    void reportedEarlier(const std::vector<SpotRegister::Entry>& entries);

private:
    Stations& m_stations;
    const Clock& m_clock;
    bool m_restoring = false;
};

} // namespace telvaro
