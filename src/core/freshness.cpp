// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/freshness.h"

namespace telvaro {

UtcTime Freshness::heardAt(int utcSecondOfDay,
                           const std::optional<std::chrono::year_month_day>& date, UtcTime utcNow) {
    const std::chrono::milliseconds timeOfDay = std::chrono::seconds{utcSecondOfDay};
    if (date) {
        return atDate<std::chrono::system_clock>(*date, timeOfDay);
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
