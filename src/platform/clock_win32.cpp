// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include <windows.h>

namespace telvaro {

// The system's own local time, as every other program shows it. The C
// runtime keeps a zone of its own once TZ is set (tools from the Unix world
// set it), and would put the trace and the reports hours off.
LocalTime SystemClock::localNow() const {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::chrono::year_month_day date{
        std::chrono::year{now.wYear}, std::chrono::month{now.wMonth}, std::chrono::day{now.wDay}};
    return atDate<std::chrono::local_t>(
        date, std::chrono::hours{now.wHour} + std::chrono::minutes{now.wMinute} +
                  std::chrono::seconds{now.wSecond} + std::chrono::milliseconds{now.wMilliseconds});
}

} // namespace telvaro
