// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro {

/**
 * What the program keeps from one run to the next, so that a restart or a
 * crash loses no decode and repeats no report. Every time is UTC.
 */
struct SavedState {
    /** The reader's place in the receive log: just after the newest line it took. */
    struct Place {
        /** Where that line begins, and its whole length. */
        std::uint64_t begin = 0;
        std::uint64_t length = 0;
        /** Its bytes, or the first ones the reader keeps of a very long line. */
        std::string text;
        /** The file's identity when the system gives one; empty otherwise. */
        std::string identity;

        bool operator==(const Place&) const = default;
    };
    struct Station {
        std::string callsign;
        UtcTime lastReported;

        bool operator==(const Station&) const = default;
    };
    struct Report {
        std::string report;
        /** When its decode was heard: its age decides whether it may still go. */
        UtcTime heard;

        bool operator==(const Report&) const = default;
    };
    /** The window's place on the desktop, its frame left out. */
    struct Window {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        /** The panes' font, in whole points larger (or smaller) than drawn. */
        int paneZoom = 0;
        /** Where the operator put the boundary below the raw pane; 0 where the form draws it. */
        int rawPane = 0;

        bool operator==(const Window&) const = default;
    };

    static constexpr int kVersion = 1;
    /** More than the register or the queue ever holds: a longer file is damaged. */
    static constexpr std::size_t kMostEntries = 32768;

    UtcTime written;
    /** The receive log the place is in; empty when the reader has no place yet. */
    std::string logPath;
    std::optional<Place> place;
    /** The register's stations, in its order. */
    std::vector<Station> stations;
    /** The reports waiting to be sent, oldest first. */
    std::vector<Report> reports;
    std::optional<Window> window;

    /** The same state, whenever it was written. */
    bool sameAs(const SavedState& other) const;
};

/**
 * The state as text a person can read: a version line, one line for each
 * item, and "end", so that a file cut short is told from a whole one:
 *
 *     Telvaro state 1
 *     written 2026-03-03T10:00:00.000Z
 *     log /home/op/MAP65/map65_rx.log
 *     place 8123 77 2049:131077
 *     line 0957  144.118  -23  0.4   45 -21  713  CQ DL1ABC JO61
 *     window 120 80 700 520 180
 *     zoom 2
 *     station DL1ABC 2026-03-03T09:57:12.000Z
 *     report 2026-03-03T09:57:12.250Z MAP65|DL1XYZ|JO62QM|...
 *     end
 *
 * The window's last number, the raw pane's boundary, is left out while the
 * form's own stands (and in files written before it was kept).
 * Texts run to the end of their line with "\\", CR and LF written as "\\\\",
 * "\\r" and "\\n"; "-" stands for an identity the system did not give.
 */
std::string formatState(const SavedState& state);

/** A state file read back, or what is wrong with it. */
struct StateReading {
    std::optional<SavedState> state;
    /** Empty when state holds the file's state. */
    std::string problem;
};

/** Reads a state that formatState wrote; anything else gives a problem. */
StateReading parseState(std::string_view text);

} // namespace telvaro
