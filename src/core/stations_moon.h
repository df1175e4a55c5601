// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/moon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvaro {

class Stations;

/**
 * The Moon columns of the stations: for each, the Moon's elevation at the
 * centre of its locator and the window in which the Moon stands above both
 * its horizon (0 degrees) and the operator's, together with the Moon where
 * the operator is. All of it holds for one moment, the last update's.
 */
class StationsMoon {
public:
    struct Entry {
        /** Degrees, at the station; nothing without its locator. */
        std::optional<double> elevation;
        /** Nothing without both locators. */
        std::optional<MoonWindow> window;
    };

    /** The operator's horizon, degrees: the Moon counts as up above it (0 by default). */
    void setOwnHorizon(double degrees);
    double ownHorizon() const { return m_horizon; }

    /**
     * Brings the columns to now: all of them when a minute has begun since
     * the last whole update, or the operator's locator or horizon changed;
     * otherwise only those of the stations that came or changed since, at
     * the last whole update's moment.
     */
    void update(const Stations& stations, UtcTime now);

    /** The moment the columns hold for. */
    UtcTime time() const { return m_time; }
    /** One entry for each station, in the stations' order. */
    const std::vector<Entry>& entries() const { return m_entries; }
    /** The Moon from the operator's locator; nothing without it. */
    const std::optional<Horizontal>& own() const { return m_own; }
    const MoonTrack& track() const { return m_track; }
    /** How many whole updates there were: after each, every entry may have changed. */
    std::uint64_t wholeUpdates() const { return m_wholeUpdates; }

private:
    Entry entryFor(const std::string& locator) const;

    double m_horizon = 0;
    MoonTrack m_track;
    std::optional<UtcTime> m_minute;
    UtcTime m_time;
    std::optional<GeoPoint> m_ownPoint;
    std::optional<Site> m_ownSite;
    std::vector<double> m_ownHeights;
    std::optional<Horizontal> m_own;
    std::vector<Entry> m_entries;
    /** The stations' revision at the last update: entries changed since have a later one. */
    std::uint64_t m_seen = 0;
    std::uint64_t m_wholeUpdates = 0;
    bool m_stale = true;
};

/**
 * The window as the table reads at `now`: "now, 2 h 10 m left" (or "now,
 * over 24 h left"), "in 3 h 05 m", "not tonight". Minutes are rounded up,
 * so "0 h 00 m" never shows for a window still to come or still open.
 */
std::string moonWindowText(const MoonWindow& window, UtcTime now);

} // namespace telvaro
