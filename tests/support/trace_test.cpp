// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/trace.h"

#include "base/locale_formats.h"
#include "fake_clock.h"
#include "form/controls.h"
#include "support/data_folder.h"
#include "temp_dir.h"

#ifndef _WIN32
#include "full_disk.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace telvaro {
namespace {

using test::local;

class TraceTest : public testing::Test {
protected:
    test::TempDir dir;
    CheckBox traceBox;
    test::FakeClock clock{local(2026, 3, 3, 9, 5, 7, 7)};
    LocaleFormats formats = LocaleFormats::fixed();
    DataFolder folder{(dir.path() / "base").string()};
    Trace trace{traceBox.asSwitch(), folder, clock, formats};
};

TEST_F(TraceTest, WritesNothingWhileTheBoxIsUnticked) {
    trace.write("quiet");
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
}

TEST_F(TraceTest, AppendsTimestampedLinesEndedByCrLf) {
    traceBox.setChecked(true);
    trace.write("  first");
    clock.set(local(2026, 12, 31, 23, 59, 58, 0));
    trace.write("");
    clock.set(local(2026, 1, 2, 0, 0, 0, 999));
    formats.dateSeparator = ".";
    formats.timeSeparator = "-";
    trace.write("dotted");
    EXPECT_EQ(test::readFile(folder.traceFile()), "03/03/2026 09:05:07.007   first\r\n"
                                                  "31/12/2026 23:59:58.000 \r\n"
                                                  "02.01.2026 00-00-00.999 dotted\r\n");
}

TEST_F(TraceTest, EscapesTheControlBytesOfEveryLine) {
    traceBox.setChecked(true);
    trace.write(std::string("path=/tmp/a\x1b[2J\tb\r\nc\x7f\0d", 23));
    EXPECT_EQ(test::readFile(folder.traceFile()),
              "03/03/2026 09:05:07.007 path=/tmp/a\\x1b[2J\\x09b\\x0d\\x0ac\\x7f\\x00d\r\n");
}

TEST_F(TraceTest, RecreatesADeletedDataFolder) {
    traceBox.setChecked(true);
    trace.write("one");
    std::filesystem::remove_all(folder.path());
    trace.write("two");
    EXPECT_EQ(test::readFile(folder.traceFile()), "03/03/2026 09:05:07.007 two\r\n");
}

TEST_F(TraceTest, LineThatCannotBeWrittenIsDropped) {
    traceBox.setChecked(true);
    std::filesystem::create_directories(folder.traceFile()); // a folder where the file belongs
    trace.write("lost");
    std::filesystem::remove(folder.traceFile());
    trace.write("next");
    EXPECT_EQ(test::readFile(folder.traceFile()), "03/03/2026 09:05:07.007 next\r\n");
}

TEST_F(TraceTest, FullFileMovesToTraceOneAndAFreshOneStarts) {
    traceBox.setChecked(true);
    folder.create();
    const std::string line = "03/03/2026 09:05:07.007 next\r\n";
    const std::string fits(Trace::kFileLimit - line.size(), 'x');
    test::writeFile(folder.traceFile(), fits);
    test::writeFile(folder.oldTraceFile(), "an older trace\r\n");
    trace.write("next"); // exactly up to the limit: stays
    EXPECT_EQ(std::filesystem::file_size(folder.traceFile()),
              static_cast<std::uintmax_t>(Trace::kFileLimit));
    EXPECT_EQ(test::readFile(folder.oldTraceFile()), "an older trace\r\n");

    trace.write("over");
    EXPECT_EQ(test::readFile(folder.traceFile()), "03/03/2026 09:05:07.007 over\r\n");
    EXPECT_EQ(test::readFile(folder.oldTraceFile()), fits + line);
}

#ifndef _WIN32
TEST_F(TraceTest, LineAfterAFailedWriteStartsOnALineOfItsOwn) {
    traceBox.setChecked(true);
    trace.write("first");
    const std::string first = "03/03/2026 09:05:07.007 first\r\n";
    {
        const test::FullDisk full(first.size() + 5); // room for part of the next line
        trace.write("second");
    }
    trace.write("third");
    EXPECT_EQ(test::readFile(folder.traceFile()),
              first + "03/03\r\n03/03/2026 09:05:07.007 third\r\n");
    {
        const test::FullDisk full(std::filesystem::file_size(folder.traceFile()));
        trace.write("lost whole"); // no byte of it: no empty line after
    }
    trace.write("fourth");
    EXPECT_EQ(test::readFile(folder.traceFile()),
              first +
                  "03/03\r\n03/03/2026 09:05:07.007 third\r\n03/03/2026 09:05:07.007 fourth\r\n");
}
#endif

TEST_F(TraceTest, DiscardRemovesTheFile) {
    traceBox.setChecked(true);
    trace.write("old");
    trace.discard();
    EXPECT_FALSE(std::filesystem::exists(folder.traceFile()));
    trace.discard(); // nothing there: nothing to fail
    EXPECT_FALSE(std::filesystem::exists(folder.traceFile()));
    // A folder with something in it where the file belongs cannot go, for root either.
    std::filesystem::create_directories(std::filesystem::path(folder.traceFile()) / "inside");
    trace.discard();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.traceFile()) / "inside"));
}

} // namespace
} // namespace telvaro
