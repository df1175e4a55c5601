// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "base/signal.h"
#include "core/decode.h"
#include "core/geodesy.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace telvaro {

/**
 * The stations heard calling CQ or QRZ in this run, and those an earlier
 * run reported shortly before it ended: one entry for each callsign, with
 * what was heard of it and what became of its latest report. The spot
 * register tells it every decode it judged, the dispatch what became of each
 * report; views read it and redraw when `changed` is raised.
 *
 * Entries keep their place once made (a view's rows stay where they are);
 * each carries the revision of its last change, so a view redraws only what
 * changed since it last looked.
 */
class Stations {
public:
    enum class ReportState {
        /** Made, not yet sent. */
        Waiting,
        /** Handed to the network at sentAt. */
        Sent,
        /** Its last send failed (or the network refused it); it is tried again. */
        Failed,
        /** Given up unsent: it waited too long, or the queue was full. */
        Dropped,
        /** The latest decode was not reported: the station was reported minutes before. */
        Suppressed,
        /** Reported by an earlier run, whose state file says no more of it. */
        Earlier,
        /** The operator's own station, heard by its echo: never reported. */
        Own,
    };

    struct Station {
        std::string callsign;
        /** Four characters, as the decode gives it. */
        std::string locator;
        /** The modes it was heard in, in the order first heard: "JT65", "Q65". */
        std::vector<std::string> modes;
        /** Of the latest decode. */
        std::int64_t frequencyHz = 0;
        std::optional<int> lastSnr;
        std::optional<int> bestSnr;
        /** Decodes heard in this run. */
        std::size_t decodes = 0;
        UtcTime firstHeard;
        UtcTime lastHeard;
        ReportState report = ReportState::Waiting;
        /** When a report of it last went out. */
        std::optional<UtcTime> sentAt;
        std::size_t reportsSent = 0;
        /** From the operator's locator, short path; nothing without both locators. */
        std::optional<GreatCirclePath> path;
        /** The model's revision when the entry last changed. */
        std::uint64_t revision = 0;
    };

    /** Distances and bearings are reckoned from this locator; nothing from one not valid. */
    void setOwnLocator(std::string_view locator);
    const std::optional<GeoPoint>& ownPosition() const { return m_own; }

    /**
     * The register judged a decode's call: reported (its report waits),
     * suppressed, or the own station's. A doubtful decode names no station
     * for sure, so it makes no entry and changes none.
     */
    void decodeJudged(const Decode& decode, SpotDecision decision, UtcTime utcNow);

    /**
     * A report of the station was queued: one made for a decode (told before
     * the register's judgement of it), or one an earlier run left waiting,
     * which brings its station in, heard when its decode was. The decodes
     * have calls.
     */
    void reportWaiting(const Decode& reported, UtcTime heard);
    void reportSent(std::string_view callsign, UtcTime utcNow);
    /** Its send failed; the report waits for the next batch. */
    void reportFailed(std::string_view callsign);
    /** The network refused a report sent before; it waits again. */
    void reportRefused(std::string_view callsign);
    void reportDropped(std::string_view callsign);
    /** A station an earlier run reported at lastReported and still holds back. */
    void reportedEarlier(std::string_view callsign, UtcTime lastReported);
    /**
     * A station an earlier run kept whole, as it stood then, placed after
     * those there already; one already there is left as it is.
     */
    void restore(Station station);
    /**
     * A report of a restored station that the queue kept across the restart:
     * it waits again, and the station stays as it was kept.
     */
    void reportKept(std::string_view callsign);

    const std::vector<Station>& stations() const { return m_stations; }
    /** The station's index in stations(), or nothing. */
    std::optional<std::size_t> find(std::string_view callsign) const;
    /** Raised by every change; incremented before it is. */
    std::uint64_t revision() const { return m_revision; }

    /** Raised after every change. Views connect to it; watching changes nothing here. */
    mutable Signal<> changed;

private:
    Station* lookUp(std::string_view callsign);
    Station& entry(const std::string& callsign, UtcTime heard);
    void placeFrom(Station& station) const;
    void touched(Station& station);
    /** A report of it was settled one way or another. */
    void settled(Station& station);

    std::optional<GeoPoint> m_own;
    std::vector<Station> m_stations;
    /** Reports still waiting or failing, per station: a suppressed decode does not hide them. */
    std::vector<std::size_t> m_pending;
    std::unordered_map<std::string, std::size_t> m_index;
    std::uint64_t m_revision = 0;
};

/** How a report state reads in the table and its export. */
std::string reportStateText(const Stations::Station& station);

} // namespace telvaro
