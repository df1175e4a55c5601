// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/stations.h"
#include "monitor/log_place.h"
#include "spots/spot_queue.h"
#include "spots/spot_register.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro {

/**
 * What the program keeps from one run to the next, so that a restart or a
 * crash loses no decode and repeats no report: each part's state in the
 * part's own type. Every time is UTC.
 */
struct SavedState {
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

    /** Version 2 added the heard stations; a file of version 1 reads as one without them. */
    static constexpr int kVersion = 2;
    /** More than the register or the queue ever holds: a longer file is damaged. */
    static constexpr std::size_t kMostEntries = 32768;

    UtcTime written;
    /** The reader's place: just after the newest line it took; nothing before its first look. */
    std::optional<KeptPlace> place;
    /** The register's stations, in its order. */
    std::vector<SpotRegister::Entry> stations;
    /** The stations heard, in the order they were first heard. */
    std::vector<Stations::Station> heard;
    /**
     * The reports waiting to be sent, oldest first: each datagram and when
     * its decode was heard, which decides whether it may still go. What
     * decode a datagram reports is read from it when the state is restored.
     */
    std::vector<SpotQueue::Report> reports;
    std::optional<Window> window;

    /** The same state, whenever it was written: what the file would hold of it is the same. */
    bool sameAs(const SavedState& other) const;
};

/**
 * The state as text a person can read: a version line, one line for each
 * item, and "end", so that a file cut short is told from a whole one:
 *
 *     Telvaro state 2
 *     written 2026-03-03T10:00:00.000Z
 *     log /home/op/MAP65/map65_rx.log
 *     place 8123 77 2049:131077
 *     line 0957  144.118  -23  0.4   45 -21  713  CQ DL1ABC JO61
 *     window 120 80 700 520 180
 *     zoom 2
 *     station DL1ABC 2026-03-03T09:57:12.000Z
 *     heard DL1ABC JO61 144118000 JT65,Q65 -23 -21 2 2026-03-03T09:57:00.000Z
 *           2026-03-03T09:58:00.000Z sent 2026-03-03T09:57:40.000Z 1   (one line)
 *     report 2026-03-03T09:57:12.250Z MAP65|DL1XYZ|JO62QM|...
 *     end
 *
 * A heard line gives callsign, locator, frequency (Hz), modes, last and best
 * SNR, decodes, first and last heard, the report's state, when it was sent
 * and how many reports went out. The window's last number, the raw pane's
 * boundary, is left out while the form's own stands (and in files written
 * before it was kept). Texts run to the end of their line with "\\", CR and
 * LF written as "\\\\", "\\r" and "\\n"; "-" stands for an identity the
 * system did not give, and for a value of a heard station not known. A file
 * of version 1 is read too.
 */
std::string formatState(const SavedState& state);

/** A state file read back: a state, nothing (no file yet), or what is wrong with it. */
struct StateReading {
    std::optional<SavedState> state;
    /** Why the file holds no usable state; empty when it holds one or is not there. */
    std::string problem;
};

/** Reads a state that formatState wrote; anything else gives a problem. */
StateReading parseState(std::string_view text);

} // namespace telvaro
