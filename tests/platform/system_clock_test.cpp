// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_clock.h"

#include "base/locale_formats.h"
#include "base/text.h"
#include "scoped_env.h"
#include "times.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace telvaro {
namespace {

/** A wall-clock reading, to the millisecond, as a failure shows it. */
std::string shown(LocalTime t) {
    return traceDateTime(t, LocaleFormats::fixed()) + "." +
           zeroPadded(calendarFields(t).millisecond, 3);
}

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

/** Has the C runtime read TZ anew. */
void readTz() {
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
}

/** TZ set for one scope, as tools from the Unix world leave it, and read anew by the C runtime. */
class ScopedTz {
public:
    explicit ScopedTz(const char* value) : m_env("TZ", value) { readTz(); }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    /** Reads TZ again once m_env, which goes first, has put it back. */
    struct ReadAgain {
        ReadAgain() = default;
        ReadAgain(const ReadAgain&) = delete;
        ReadAgain& operator=(const ReadAgain&) = delete;
        ~ReadAgain() { readTz(); }
    };
    ReadAgain m_readAgain;
    test::ScopedEnv m_env;
};

TEST(SystemClock, GivesTheSystemsLocalTimeAndUtcToTheMillisecond) {
    // Zones east and west of Greenwich, off the whole hour, so that an offset
    // applied the wrong way round or cut to hours shows. On Windows the C
    // runtime keeps a local time of its own once TZ is set: no zone lies 5:17
    // ahead of UTC, so a clock that followed it would show there.
    for (const char* zone : {"XYZ-5:17", "XYZ+9:30"}) {
        SCOPED_TRACE(zone);
        const ScopedTz tz(zone);
        const SystemTimes before = systemTimes();
        const LocalTime local = SystemClock().localNow();
        const UtcTime utc = SystemClock().utcNow();
        const SystemTimes after = systemTimes();
        EXPECT_LE(before.local, local) << shown(before.local) << " read as " << shown(local);
        EXPECT_LE(local, after.local) << shown(local) << " read before " << shown(after.local);
        EXPECT_LE(before.utc, utc);
        EXPECT_LE(utc, after.utc);
    }
}

/** A clock whose two readings lie skewMs apart beyond the zone's offset, as two reads in a row do.
 */
class ReadApartClock : public Clock {
public:
    ReadApartClock(UtcTime utc, int offsetMinutes, int skewMs)
        : m_utc(utc),
          m_offset(std::chrono::minutes{offsetMinutes} + std::chrono::milliseconds{skewMs}) {}
    UtcTime utcNow() const override { return m_utc; }
    LocalTime localNow() const override { return LocalTime{m_utc.time_since_epoch() + m_offset}; }

private:
    UtcTime m_utc;
    std::chrono::milliseconds m_offset;
};

TEST(Clock, ReadsAUtcMomentAtTheZonesOffsetNow) {
    struct Case {
        const char* name;
        int offsetMinutes;
        /** How much later than UTC the wall clock was read, in milliseconds. */
        int skewMs;
        LocalTime reading;
    };
    // The two clocks are read one after the other, so their difference is
    // the offset give or take a few milliseconds, either way.
    const Case cases[] = {
        {"Central European winter time", 60, 0, test::local(2026, 3, 3, 10, 0, 0)},
        {"Central European winter time, wall clock read first", 60, -3,
         test::local(2026, 3, 3, 10, 0, 0)},
        {"India, half an hour off the hour, wall clock read last", 330, 3,
         test::local(2026, 3, 3, 14, 30, 0)},
        {"west of Greenwich, across midnight", -600, 0, test::local(2026, 3, 2, 23, 0, 0)},
        {"west of Greenwich, wall clock read first", -600, -3, test::local(2026, 3, 2, 23, 0, 0)},
        {"west of Greenwich, wall clock read last", -600, 3, test::local(2026, 3, 2, 23, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadApartClock clock(test::utc(2026, 3, 3, 12, 0, 0), c.offsetMinutes, c.skewMs);
        EXPECT_EQ(shown(clock.localReading(test::utc(2026, 3, 3, 9, 0, 0))), shown(c.reading));
    }
}

} // namespace
} // namespace telvaro
