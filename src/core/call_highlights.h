// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace telvaro {

/**
 * The colours that programs listening to the shared decodes (a call roster,
 * an alerter) ask a callsign to be shown in: what they know of the caller
 * (a new grid, worked before) shows in the stations' table. A callsign
 * keeps its colours until they are asked again or cleared; at most kLimit
 * callsigns are kept, the one set longest ago giving way to a new one.
 */
class CallHighlights {
public:
    static constexpr std::size_t kLimit = 1000;

    struct Rgba {
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        std::uint8_t alpha = 255;

        bool operator==(const Rgba&) const = default;
    };
    struct Colours {
        Rgba background;
        Rgba text;

        bool operator==(const Colours&) const = default;
    };

    void set(std::string_view callsign, Colours colours);
    void clear(std::string_view callsign);
    /** The callsign's colours, or nothing. */
    const Colours* find(std::string_view callsign) const;
    std::size_t size() const { return m_entries.size(); }

    /** Raised after every change. Views connect to it; watching changes nothing here. */
    mutable Signal<> changed;

private:
    struct Entry {
        Colours colours;
        std::uint64_t setAt;
    };
    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_sets = 0;
};

} // namespace telvaro
