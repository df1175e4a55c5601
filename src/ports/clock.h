// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

namespace telvaro {

/** The clock: UTC for every rule and for MAP65's times, local time for the operator to read. */
class Clock {
public:
    virtual ~Clock() = default;
    virtual UtcTime utcNow() const = 0;
    /** What the operator's wall clock shows now. */
    virtual LocalTime localNow() const = 0;

    /**
     * A UTC moment as the wall clock reads it at the zone's offset now: a
     * time of the last hour still reads as the operator remembers it, and the
     * offset needs no zone database, which the C++ library here lacks.
     */
    LocalTime localReading(UtcTime t) const;
};

} // namespace telvaro
