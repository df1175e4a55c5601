// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_clock.h"

#include <ctime>

namespace telvaro {

LocalTime SystemClock::localNow() const {
    const UtcTime now = utcNow();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm broken{};
    localtime_r(&seconds, &broken);
    return LocalTime{now.time_since_epoch() + std::chrono::seconds{broken.tm_gmtoff}};
}

} // namespace telvaro
