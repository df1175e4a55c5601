// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_clock.h"

#include <windows.h>

namespace telvaro {

// The system's own local time, as every other program shows it. The C
// runtime keeps a zone of its own once TZ is set (tools from the Unix world
// set it), and would put the trace and the reports hours off.
LocalTime SystemClock::localNow() const {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return atDate<std::chrono::local_t>(
        calendarDate(now.wYear, now.wMonth, now.wDay),
        sinceMidnight(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds));
}

} // namespace telvaro
