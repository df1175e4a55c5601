// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/clock.h"

namespace telvaro {

LocalTime Clock::localReading(UtcTime t) const {
    // Read apart, the two clocks differ by the offset and a few
    // milliseconds; every zone's offset is whole minutes.
    const auto offset = std::chrono::round<std::chrono::minutes>(localNow().time_since_epoch() -
                                                                 utcNow().time_since_epoch());
    return LocalTime{t.time_since_epoch() + offset};
}

} // namespace telvaro
