// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations.h"

#include <algorithm>

namespace telvaro {

namespace {

/**
 * What a decode tells of its station. A look takes the lines written since
 * the one before newest first (minutes of them after a restart, a Stop or a
 * held share), so the last SNR, frequency and locator are the newest
 * decode's, and a decode older than every one before it puts its mode first.
 */
void takeDecode(Stations::Station& station, const Decode& decode, UtcTime heard) {
    const bool newest = station.decodes == 0 || heard > station.lastHeard;
    const std::string_view mode = modeName(decode.mode);
    const auto known = std::find(station.modes.begin(), station.modes.end(), mode);
    if (heard < station.firstHeard) {
        if (known != station.modes.end()) {
            station.modes.erase(known);
        }
        station.modes.emplace(station.modes.begin(), mode);
    } else if (known == station.modes.end()) {
        station.modes.emplace_back(mode);
    }
    if (newest && !decode.call->locator.empty()) {
        station.locator = decode.call->locator;
    }
    if (newest && decode.frequencyHz > 0) {
        station.frequencyHz = decode.frequencyHz;
    }
    if (newest) {
        station.lastSnr = decode.snr;
    }
    station.bestSnr = station.bestSnr ? std::max(*station.bestSnr, decode.snr) : decode.snr;
}

} // namespace

void Stations::setOwnLocator(std::string_view locator) {
    m_own = locatorCentre(locator);
    for (Station& station : m_stations) {
        placeFrom(station);
        touched(station);
    }
    if (!m_stations.empty()) {
        changed();
    }
}

void Stations::placeFrom(Station& station) const {
    const auto there = locatorCentre(station.locator);
    station.path = (m_own && there) ? std::optional(greatCircle(*m_own, *there)) : std::nullopt;
}

void Stations::touched(Station& station) {
    station.revision = ++m_revision;
}

std::optional<std::size_t> Stations::find(std::string_view callsign) const {
    const auto found = m_index.find(std::string(callsign));
    return found == m_index.end() ? std::nullopt : std::optional(found->second);
}

Stations::Station* Stations::lookUp(std::string_view callsign) {
    const auto index = find(callsign);
    return index ? &m_stations[*index] : nullptr;
}

Stations::Station& Stations::entry(const std::string& callsign, UtcTime heard) {
    if (Station* known = lookUp(callsign)) {
        return *known;
    }
    m_index.emplace(callsign, m_stations.size());
    Station& station = m_stations.emplace_back();
    m_pending.push_back(0);
    station.callsign = callsign;
    station.firstHeard = heard;
    station.lastHeard = heard;
    return station;
}

void Stations::decodeJudged(const Decode& decode, SpotDecision decision, UtcTime utcNow) {
    if (decision == SpotDecision::Doubtful) {
        return;
    }
    const UtcTime heard = decode.heard.value_or(utcNow);
    Station& station = entry(decode.call->callsign, heard);
    const std::size_t index = static_cast<std::size_t>(&station - m_stations.data());
    takeDecode(station, decode, heard);
    ++station.decodes;
    if (heard > station.lastHeard) {
        station.lastHeard = heard;
    }
    if (station.firstHeard > heard) {
        station.firstHeard = heard;
    }
    if (decision == SpotDecision::Reported) {
        // Its report was queued (reportWaiting) before the register's answer came back.
        station.report = ReportState::Waiting;
    } else if (decision == SpotDecision::OwnStation) {
        station.report = ReportState::Own;
    } else if (m_pending[index] == 0) {
        // While a report of it still waits, that report is the news.
        station.report = ReportState::Suppressed;
    }
    placeFrom(station);
    touched(station);
    changed();
}

void Stations::reportWaiting(const Decode& reported, UtcTime heard) {
    Station& station = entry(reported.call->callsign, heard);
    const std::size_t index = static_cast<std::size_t>(&station - m_stations.data());
    takeDecode(station, reported, heard);
    if (heard > station.lastHeard) {
        station.lastHeard = heard;
    }
    station.report = ReportState::Waiting;
    ++m_pending[index];
    placeFrom(station);
    touched(station);
    changed();
}

void Stations::settled(Station& station) {
    std::size_t& pending = m_pending[static_cast<std::size_t>(&station - m_stations.data())];
    if (pending > 0) {
        --pending;
    }
}

void Stations::reportSent(std::string_view callsign, UtcTime utcNow) {
    Station* station = lookUp(callsign);
    if (station == nullptr) {
        return;
    }
    settled(*station);
    station->report = ReportState::Sent;
    station->sentAt = utcNow;
    ++station->reportsSent;
    touched(*station);
    changed();
}

void Stations::reportFailed(std::string_view callsign) {
    Station* station = lookUp(callsign);
    if (station == nullptr) {
        return;
    }
    station->report = ReportState::Failed;
    touched(*station);
    changed();
}

void Stations::reportRefused(std::string_view callsign) {
    Station* station = lookUp(callsign);
    if (station == nullptr) {
        return;
    }
    // It waits again, and counts no more as sent.
    ++m_pending[static_cast<std::size_t>(station - m_stations.data())];
    if (station->reportsSent > 0) {
        --station->reportsSent;
    }
    station->report = ReportState::Failed;
    touched(*station);
    changed();
}

void Stations::reportDropped(std::string_view callsign) {
    Station* station = lookUp(callsign);
    if (station == nullptr) {
        return;
    }
    settled(*station);
    station->report = ReportState::Dropped;
    touched(*station);
    changed();
}

void Stations::reportedEarlier(std::string_view callsign, UtcTime lastReported) {
    const bool known = find(callsign).has_value();
    Station& station = entry(std::string(callsign), lastReported);
    if (known) {
        // Its waiting report, restored before, tells more.
        return;
    }
    station.report = ReportState::Earlier;
    touched(station);
    changed();
}

void Stations::restore(Station station) {
    if (find(station.callsign)) {
        return;
    }
    m_index.emplace(station.callsign, m_stations.size());
    m_pending.push_back(0);
    Station& kept = m_stations.emplace_back(std::move(station));
    placeFrom(kept);
    touched(kept);
    changed();
}

void Stations::reportKept(std::string_view callsign) {
    if (const auto index = find(callsign)) {
        ++m_pending[*index];
    }
}

std::string reportStateText(const Stations::Station& station) {
    switch (station.report) {
    case Stations::ReportState::Waiting:
        return "waiting";
    case Stations::ReportState::Sent:
        return "sent";
    case Stations::ReportState::Failed:
        return "failed, retrying";
    case Stations::ReportState::Dropped:
        return "dropped unsent";
    case Stations::ReportState::Suppressed:
        return "repeat suppressed";
    case Stations::ReportState::Earlier:
        return "reported before restart";
    case Stations::ReportState::Own:
        return "own station, not reported";
    }
    return {};
}

} // namespace telvaro
