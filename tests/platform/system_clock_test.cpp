// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"

#include "fake_clock.h"
#include "scoped_env.h"
#include "times.h"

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
    LocalTime local;
    UtcTime utc;
};

#ifdef _WIN32

template <class C> auto fromSystemTime(const SYSTEMTIME& t) {
    return test::at<C>(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

SystemTimes systemTimes() {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    GetSystemTime(&utc);
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    return {fromSystemTime<std::chrono::local_t>(local),
            fromSystemTime<std::chrono::system_clock>(utc)};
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

template <class C> auto fromTm(const std::tm& t, long nanoseconds) {
    return test::at<C>(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                       static_cast<int>(nanoseconds / 1000000));
}

SystemTimes systemTimes() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    std::tm utc{};
    localtime_r(&now.tv_sec, &local);
    gmtime_r(&now.tv_sec, &utc);
    return {fromTm<std::chrono::local_t>(local, now.tv_nsec),
            fromTm<std::chrono::system_clock>(utc, now.tv_nsec)};
}

#endif

TEST(SystemClock, GivesTheSystemsLocalTimeAndUtcToTheMillisecond) {
#ifdef _WIN32
    // With TZ set, the C runtime keeps a local time of its own; no zone lies
    // 5:17 ahead of UTC, so a clock that followed it would show here.
    const ScopedTz tz("XYZ-5:17");
#endif
    const SystemTimes before = systemTimes();
    const LocalTime local = SystemClock().localNow();
    const UtcTime utc = SystemClock().utcNow();
    const SystemTimes after = systemTimes();
    EXPECT_LE(before.local, local);
    EXPECT_LE(local, after.local);
    EXPECT_LE(before.utc, utc);
    EXPECT_LE(utc, after.utc);
}

TEST(Clock, ReadsAUtcMomentAtTheZonesOffsetNow) {
    struct Case {
        const char* name;
        int offsetMinutes;
        LocalTime reading;
    };
    const Case cases[] = {
        {"Central European winter time", 60, test::local(2026, 3, 3, 10, 0, 0)},
        {"India, half an hour off the hour", 330, test::local(2026, 3, 3, 14, 30, 0)},
        {"west of Greenwich, across midnight", -600, test::local(2026, 3, 2, 23, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeClock clock;
        clock.setUtcOffsetMinutes(c.offsetMinutes);
        clock.setUtc(test::utc(2026, 3, 3, 12, 0, 0));
        EXPECT_EQ(clock.localReading(test::utc(2026, 3, 3, 9, 0, 0)), c.reading);
    }
}

} // namespace
} // namespace telvaro
