// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/freshness.h"

namespace telvaro {

namespace {
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
} // namespace

DateTime Freshness::heardAt(int utcSecondOfDay, const std::optional<CivilDate>& date,
                            const DateTime& utcNow) {
    const std::int64_t timeMs = std::int64_t{utcSecondOfDay} * 1000;
    if (date) {
        return fromMillisecondsSinceOrigin(
            daysFromCivil(date->year, date->month, date->day) * kDayMs + timeMs);
    }
    const std::int64_t now = millisecondsSinceOrigin(utcNow);
    const std::int64_t today = daysFromCivil(utcNow.year, utcNow.month, utcNow.day) * kDayMs;
    // How far the time of day lies ahead of now, across midnight.
    const std::int64_t ahead = ((today + timeMs - now) % kDayMs + kDayMs) % kDayMs;
    return fromMillisecondsSinceOrigin(ahead <= kMs ? now + ahead : now + ahead - kDayMs);
}

bool Freshness::isFresh(const DateTime& heardUtc, const DateTime& utcNow) {
    const std::int64_t age = millisecondsSinceOrigin(utcNow) - millisecondsSinceOrigin(heardUtc);
    return age <= kMs && age >= -kMs;
}

} // namespace telvaro
