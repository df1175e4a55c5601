// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/stations_feed.h"

#include "core/stations.h"
#include "ports/clock.h"

namespace telvaro {

void StationsFeed::decodeJudged(const Decode& decode, SpotDecision decision) {
    m_stations.decodeJudged(decode, decision, m_clock.utcNow());
}

void StationsFeed::reportOutcome(const SpotDispatch::QueuedReport& queued,
                                 SpotDispatch::Outcome outcome) {
    const std::string& callsign = queued.decode.call->callsign;
    switch (outcome) {
    case SpotDispatch::Outcome::Queued:
        // A station the state kept whole is as it was: its report waits on.
        if (m_restoring && m_stations.find(callsign)) {
            m_stations.reportKept(callsign);
        } else {
            m_stations.reportWaiting(queued.decode, queued.heard);
        }
        break;
    case SpotDispatch::Outcome::Sent:
        m_stations.reportSent(callsign, m_clock.utcNow());
        break;
    case SpotDispatch::Outcome::Failed:
        m_stations.reportFailed(callsign);
        break;
    case SpotDispatch::Outcome::Refused:
        m_stations.reportRefused(callsign);
        break;
    case SpotDispatch::Outcome::Dropped:
        // A report an earlier run left, too old to go now, still names a station heard.
        if (!m_stations.find(callsign)) {
            m_stations.reportWaiting(queued.decode, queued.heard);
        }
        m_stations.reportDropped(callsign);
        break;
    }
}

void StationsFeed::reportedEarlier(const std::vector<SpotRegister::Entry>& entries) {
    for (const SpotRegister::Entry& entry : entries) {
        m_stations.reportedEarlier(entry.callsign, entry.lastReported);
    }
}

} // namespace telvaro
