// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stations_moon.h"

#include "base/text.h"
#include "core/stations.h"

namespace telvaro {

namespace {

// Keeps one Moon entry for each station and recalculates as few as it can. update either renews
// everything, namely the moment, the track, the own position's heights and all entries, or only
// the entries whose revision is later than the last one seen. entryFor reads the track and the own
// heights, so these are renewed before it runs. samePoint tells whether the own position changed,
// and moonWindowText puts a window into words.
bool samePoint(const std::optional<GeoPoint>& a, const std::optional<GeoPoint>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->latitude == b->latitude && a->longitude == b->longitude);
}

std::string hoursAndMinutes(std::chrono::milliseconds span) {
    // Rounds up: 61 seconds give 2 minutes, "0 h 02 m".
    const auto minutes = std::chrono::ceil<std::chrono::minutes>(span).count();
    return std::to_string(minutes / 60) + " h " + zeroPadded(static_cast<int>(minutes % 60), 2) +
           " m";
}

} // namespace

// Only marks the columns as stale; the next update does the work.
void StationsMoon::setOwnHorizon(double degrees) {
    if (degrees != m_horizon) {
        m_horizon = degrees;
        m_stale = true;
    }
}

StationsMoon::Entry StationsMoon::entryFor(const std::string& locator) const {
    Entry entry;
    const auto there = locatorCentre(locator);
    if (!there) {
        return entry;
    }
    const Site site(*there);
    const auto& samples = m_track.samples();
    entry.elevation = seenFrom(site, samples.front().moon).elevation;
    // The elevation needs only the station's locator, the window the own position too. Here the
    // station's horizon is 0, while m_ownHeights already allows for the operator's.
    if (m_ownSite) {
        entry.window = commonWindow(m_track, m_ownHeights, heightsOverHorizon(m_track, site, 0.0));
    }
    return entry;
}

void StationsMoon::update(const Stations& stations, UtcTime now) {
    const auto minute = std::chrono::floor<std::chrono::minutes>(now);
    const auto& all = stations.stations();
    // m_minute is empty before the first update and so differs from any minute.
    const bool whole =
        m_stale || m_minute != minute || !samePoint(m_ownPoint, stations.ownPosition());
    if (whole) {
        m_stale = false;
        m_minute = minute;
        // Set by whole updates only, so entries added in between hold for the same moment as the
        // rest.
        m_time = now;
        m_track.follow(now);
        m_ownPoint = stations.ownPosition();
        m_ownSite.reset();
        m_own.reset();
        m_ownHeights.clear();
        if (m_ownPoint) {
            m_ownSite.emplace(*m_ownPoint);
            m_own = seenFrom(*m_ownSite, m_track.samples().front().moon);
            m_ownHeights = heightsOverHorizon(m_track, *m_ownSite, m_horizon);
        }
        m_entries.clear();
        ++m_wholeUpdates;
    }
    // New stations get empty entries at the end. Their revision is later than m_seen, so the loop
    // fills them.
    m_entries.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (whole || all[i].revision > m_seen) {
            m_entries[i] = entryFor(all[i].locator);
        }
    }
    // Set after the loop, which still needs the former value.
    m_seen = stations.revision();
}

std::string moonWindowText(const MoonWindow& window, UtcTime now) {
    switch (window.when) {
    case MoonWindow::When::Now:
        // An open window without an end is worded with the track's whole span.
        if (!window.end) {
            return "now, over " + std::to_string(MoonTrack::kSpan.count()) + " h left";
        }
        return "now, " + hoursAndMinutes(*window.end - now) + " left";
    case MoonWindow::When::Later:
        // A Later window must have its start, which is read here without a test.
        return "in " + hoursAndMinutes(*window.start - now);
    case MoonWindow::When::NotWithinSpan:
        break;
    }
    return "not tonight";
}

} // namespace telvaro
