// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/data_folder.h"

#include "base/locale_formats.h"
#include "fake_clock.h"
#include "form/controls.h"
#include "platform/paths.h"
#include "platform/stdio_file.h"
#include "support/settings.h"
#include "support/trace.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace telvaro {
namespace {

using test::local;

TEST(DataFolder, HoldsTheSettingsAndTheTraceFile) {
#ifdef _WIN32
    const DataFolder folder("C:\\Users\\op\\AppData\\Roaming");
    EXPECT_EQ(folder.path(), "C:\\Users\\op\\AppData\\Roaming\\Telvaro");
    EXPECT_EQ(folder.configFile(), "C:\\Users\\op\\AppData\\Roaming\\Telvaro\\config.ini");
    EXPECT_EQ(folder.traceFile(), "C:\\Users\\op\\AppData\\Roaming\\Telvaro\\Trace.txt");
#else
    const DataFolder folder("/home/op/.config");
    EXPECT_EQ(folder.path(), "/home/op/.config/Telvaro");
    EXPECT_EQ(folder.configFile(), "/home/op/.config/Telvaro/config.ini");
    EXPECT_EQ(folder.traceFile(), "/home/op/.config/Telvaro/Trace.txt");
#endif
}

TEST(DataFolder, FirstStartCreatesTheFolderAndTheFiveKeysInOrder) {
    test::TempDir dir;
    // A fresh account may not have a config folder yet.
    const DataFolder folder((dir.path() / ".config").string());
    EXPECT_TRUE(folder.prepare(Settings(folder.configFile(), "")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
#ifdef _WIN32
    EXPECT_EQ(test::readFile(folder.configFile()), "[OPTIONS]\r\nMonitorOnStarup=0\r\nTrace=0\r\n"
                                                   "MyStationId=\r\nMyLocator=\r\nRxLog=\r\n");
#else
    EXPECT_EQ(test::readFile(folder.configFile()),
              "[OPTIONS]\nMonitorOnStarup=0\nTrace=0\nMyStationId=\nMyLocator=\nRxLog=\n");
#endif
}

TEST(DataFolder, ExistingFileIsLeftAsItIs) {
    test::TempDir dir;
    const DataFolder folder(dir.path().string());
    std::filesystem::create_directory(folder.path());
    test::writeFile(folder.configFile(), "[OPTIONS]\r\nTrace=1\r\n");
    EXPECT_TRUE(folder.prepare(Settings(folder.configFile(), "")));
    EXPECT_EQ(test::readFile(folder.configFile()), "[OPTIONS]\r\nTrace=1\r\n");
}

TEST(DataFolder, KeepsSettingsAndTraceUnderAUserNameOutsideAscii) {
    test::TempDir dir;
    const DataFolder folder(dir.path().string() + kPathSeparator + test::kNameOutsideAscii);
    const Settings settings(folder.configFile(), "");
    ASSERT_TRUE(folder.prepare(settings));
    EXPECT_TRUE(settings.write(Setting::Trace, "1"));
    EXPECT_EQ(settings.readAll().read(Setting::Trace), "1");
    EXPECT_EQ(settings.readAll().read(Setting::StationId), "");

    CheckBox traceBox;
    traceBox.setChecked(true);
    const test::FakeClock clock{local(2026, 3, 3, 9, 5, 7, 7)};
    const LocaleFormats formats = LocaleFormats::fixed();
    const Trace trace(traceBox.asSwitch(), folder, clock, formats);
    trace.write("kept");
    EXPECT_EQ(test::readFile(folder.traceFile()), "03/03/2026 09:05:07.007 kept\r\n");
    trace.discard();
    EXPECT_FALSE(openStdioFile(folder.traceFile(), "rb"));
}

TEST(DataFolder, FolderOrFileThatCannotBeMadeIsReported) {
    test::TempDir dir;
    test::writeFile(dir.file("file"), "in the way");
    const DataFolder folder(dir.file("file"));
    EXPECT_FALSE(folder.prepare(Settings(folder.configFile(), "")));
    EXPECT_FALSE(folder.create());
    EXPECT_EQ(Settings(folder.configFile(), "").readAll().read(Setting::Trace), "?");

    // A folder that takes the place of config.ini, for root as for anyone.
    const DataFolder other(dir.path().string());
    std::filesystem::create_directories(other.configFile());
    EXPECT_FALSE(other.prepare(Settings(other.configFile(), "")));
    EXPECT_TRUE(std::filesystem::is_empty(other.configFile()));
}

} // namespace
} // namespace telvaro
