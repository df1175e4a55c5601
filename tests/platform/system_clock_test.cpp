// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace telvaro {
namespace {

/** One moment as the system's local time and as UTC, found without SystemClock. */
struct SystemTimes {
    DateTime local;
    DateTime utc;
};

#ifdef _WIN32

DateTime fromSystemTime(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

SystemTimes systemTimes() {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    GetSystemTime(&utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return {fromSystemTime(local), fromSystemTime(utc)};
}

/** TZ set for one scope, as tools from the Unix world leave it, and read anew by the C runtime. */
class ScopedTz {
public:
    explicit ScopedTz(const char* value) {
        m_env.emplace("TZ", value);
        _tzset();
    }
    ~ScopedTz() {
        m_env.reset();
        _tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::optional<test::ScopedEnv> m_env;
};

#else

DateTime fromTm(const std::tm& t, long nanoseconds) {
    return {t.tm_year + 1900,
            t.tm_mon + 1,
            t.tm_mday,
            t.tm_hour,
            t.tm_min,
            t.tm_sec,
            static_cast<int>(nanoseconds / 1000000)};
}

SystemTimes systemTimes() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    std::tm utc{};
    localtime_r(&now.tv_sec, &local);
    gmtime_r(&now.tv_sec, &utc);
    return {fromTm(local, now.tv_nsec), fromTm(utc, now.tv_nsec)};
}

#endif

TEST(SystemClock, GivesTheSystemsLocalTimeAndUtcToTheMillisecond) {
#ifdef _WIN32
    // With TZ set, the C runtime keeps a local time of its own; no zone lies
    // 5:17 ahead of UTC, so a clock that followed it would show here.
    const ScopedTz tz("XYZ-5:17");
#endif
    const SystemTimes before = systemTimes();
    const DateTime local = SystemClock().now();
    const DateTime utc = SystemClock().utcNow();
    const SystemTimes after = systemTimes();
    EXPECT_LE(millisecondsSinceOrigin(before.local), millisecondsSinceOrigin(local));
    EXPECT_LE(millisecondsSinceOrigin(local), millisecondsSinceOrigin(after.local));
    EXPECT_LE(millisecondsSinceOrigin(before.utc), millisecondsSinceOrigin(utc));
    EXPECT_LE(millisecondsSinceOrigin(utc), millisecondsSinceOrigin(after.utc));
}

} // namespace
} // namespace telvaro
