// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/freshness.h"

namespace telvaro {

UtcTime Freshness::heardAt(int utcSecondOfDay, const LogDates& dates, UtcTime utcNow) {
    const std::chrono::milliseconds timeOfDay = std::chrono::seconds{utcSecondOfDay};
    if (!dates.empty()) {
        const auto distance = [utcNow](UtcTime t) { return t > utcNow ? t - utcNow : utcNow - t; };
        UtcTime nearest = atDate<std::chrono::system_clock>(dates.front(), timeOfDay);
        for (const std::chrono::year_month_day& date : dates) {
            const UtcTime t = atDate<std::chrono::system_clock>(date, timeOfDay);
            if (distance(t) < distance(nearest)) {
                nearest = t;
            }
        }
        return nearest;
    }
    constexpr std::chrono::milliseconds kDay = std::chrono::days{1};
    const UtcTime today = std::chrono::floor<std::chrono::days>(utcNow) + timeOfDay;
    // How far the time of day lies ahead of now, across midnight.
    const auto ahead = ((today - utcNow) % kDay + kDay) % kDay;
    return ahead <= kLimit ? utcNow + ahead : utcNow + ahead - kDay;
}

bool Freshness::isFresh(UtcTime heard, UtcTime utcNow) {
    const auto age = utcNow - heard;
    return age <= kLimit && age >= -kLimit;
}

} // namespace telvaro
