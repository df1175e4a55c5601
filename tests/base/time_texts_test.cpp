// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/time_texts.h"

#include "times.h"

#include <gtest/gtest.h>

namespace telvaro {
namespace {

// Writes one moment in four text forms, its month, day, hour and other small parts showing the
// zero padding, then checks that the millisecond form reads back to the same moment and other
// shapes are refused.
TEST(TimeTexts, WriteEachFormOfAMoment) {
    const UtcTime t = test::utc(2026, 3, 3, 9, 5, 7, 42);
    EXPECT_EQ(isoDate(t), "2026-03-03");
    EXPECT_EQ(clockTime(t), "09:05:07");
    EXPECT_EQ(isoUtcSeconds(t), "2026-03-03T09:05:07Z");
    EXPECT_EQ(isoUtcMillis(t), "2026-03-03T09:05:07.042Z");
    EXPECT_EQ(readIsoUtcMillis("2026-03-03T09:05:07.042Z"), t);
}

TEST(TimeTexts, ReadBackOnlyAMomentAsTheStateFileWritesIt) {
    for (const char* text :
         {"2026-03-03T09:05:07Z", "2026-03-03 09:05:07.042Z", "2026-02-30T09:05:07.042Z",
          "2026-03-03T24:00:00.000Z", "2026-03-03T09:60:00.000Z", "2026-03-03T09:05:60.000Z",
          "2026-03-03T09:05:07.04xZ", "2026-03-03T09:05:07.042", ""}) {
        // Among the faults are absent milliseconds, 30 February, hour 24 and second 60; each must
        // give no value.
        EXPECT_FALSE(readIsoUtcMillis(text)) << text;
    }
}

} // namespace
} // namespace telvaro
