// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/profile_file.h"

#include "temp_dir.h"
#include "unprivileged_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using namespace std::string_literals;
using profile::readValue;
using profile::writeValue;

std::vector<std::string> lines(const std::string& content) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    while (begin < content.size()) {
        const std::size_t end = content.find('\n', begin);
        out.push_back(
            content.substr(begin, end == std::string::npos ? std::string::npos : end - begin + 1));
        begin = end == std::string::npos ? content.size() : end + 1;
    }
    return out;
}

const std::string kFixture = test::readFile(TELVARO_TEST_DATA "/profile/windows_written.ini");

TEST(ProfileFile, ReadsAFileWrittenByWindows) {
    ASSERT_FALSE(kFixture.empty());
    struct Case {
        const char* key;
        const char* value;
    };
    for (const Case c :
         {Case{"MonitorOnStarup", "1"}, Case{"Trace", "1"}, Case{"MyStationId", "DL1XYZ"},
          Case{"MyLocator", "JO62QM"}, Case{"RxLog", "C:\\WSJT\\MAP65\\map65_rx.log"},
          Case{"unknownkey", "kept"}, Case{"Missing", "default"}}) {
        EXPECT_EQ(readValue(kFixture, "OPTIONS", c.key, "default"), c.value) << c.key;
    }
    EXPECT_EQ(readValue(kFixture, "other", "RxLog", "?"), "not this one");
    EXPECT_EQ(readValue(kFixture, "Nowhere", "RxLog", "?"), "?");
}

TEST(ProfileFile, FileBeginningWithAByteOrderMarkReadsAsWithout) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string marked = bom + kFixture;
    for (const char* key : {"MonitorOnStarup", "Trace", "MyStationId", "MyLocator", "RxLog"}) {
        EXPECT_EQ(readValue(marked, "OPTIONS", key, "default"),
                  readValue(kFixture, "OPTIONS", key, "default"))
            << key;
    }
    EXPECT_EQ(readValue(bom + "[OPTIONS]\r\nTrace=1\r\n", "OPTIONS", "Trace", "?"), "1");
    // A write changes its key's line and keeps the mark in front.
    EXPECT_EQ(writeValue(marked, "OPTIONS", "MyLocator", "JN58TD"),
              bom + writeValue(kFixture, "OPTIONS", "MyLocator", "JN58TD"));
    EXPECT_EQ(writeValue(bom + "[OPTIONS]\nTrace=1\n", "OPTIONS", "Trace", "0"),
              bom + "[OPTIONS]\nTrace=0\n");
    // Only at the start of the file is it a mark.
    EXPECT_EQ(readValue("[other]\n" + bom + "[OPTIONS]\nTrace=1\n", "OPTIONS", "Trace", "?"), "?");
}

TEST(ProfileFile, WriteChangesExactlyOneLine) {
    const std::string written = writeValue(kFixture, "OPTIONS", "MyLocator", "JN58TD");
    const auto before = lines(kFixture);
    const auto after = lines(written);
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            ++changed;
            EXPECT_EQ(after[i], "MyLocator=JN58TD\r\n");
        }
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(readValue(written, "Options", "MYLOCATOR", ""), "JN58TD");
    EXPECT_EQ(readValue(written, "Third", "MyLocator", ""), "AA00AA");
}

TEST(ProfileFile, MissingKeyJoinsTheEndOfItsSection) {
    const std::string written = writeValue(kFixture, "OPTIONS", "NewKey", "v");
    EXPECT_NE(written.find("RXLOG=C:\\WSJT\\MAP65\\map65_rx.log\r\nNewKey=v\r\n\r\n[Third]"),
              std::string::npos);
    EXPECT_EQ(written.size(), kFixture.size() + std::string("NewKey=v\r\n").size());
}

TEST(ProfileFile, MissingSectionIsAddedAtTheEnd) {
    EXPECT_EQ(writeValue("", "OPTIONS", "Trace", "0"),
#ifdef _WIN32
              "[OPTIONS]\r\nTrace=0\r\n"
#else
              "[OPTIONS]\nTrace=0\n"
#endif
    );
    EXPECT_EQ(writeValue("[A]\r\nx=1", "OPTIONS", "Trace", "0"),
              "[A]\r\nx=1\r\n[OPTIONS]\r\nTrace=0\r\n");
    EXPECT_EQ(writeValue("[OPTIONS]\nx=1", "OPTIONS", "Trace", "0"), "[OPTIONS]\nx=1\nTrace=0\n");
    // A header ended by a lone CR is still a line of its own.
    EXPECT_EQ(
        readValue(writeValue("[OPTIONS]\r", "OPTIONS", "Trace", "1"), "OPTIONS", "Trace", "?"),
        "1");
}

TEST(ProfileFile, ValuesFollowThePrivateProfileRules) {
    struct Case {
        std::string line;
        std::string value;
    };
    const Case cases[] = {
        {"Key=  spaced\t ", "spaced"},
        {"Key=\"quoted\"", "quoted"},
        {"Key='single'", "single"},
        {"Key=\"unbalanced'", "\"unbalanced'"},
        {"Key=\"\"two\"\"", "\"two\""},
        {"Key=", ""},
        {"Key=a=b", "a=b"},
        {"Key=before\0after"s, "before"},
        {"Key=" + std::string(5000, 'x'), std::string(1023, 'x')},
        {"Key=" + std::string(1'000'000, 'y'), std::string(1023, 'y')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readValue("[OPTIONS]\r\n" + c.line + "\r\n", "OPTIONS", "key", "?"), c.value)
            << c.line.substr(0, 40);
    }
}

TEST(ProfileFile, FirstOfTwoEqualKeysCountsAndIsTheOneWritten) {
    const std::string twice = "[OPTIONS]\nTrace=1\nTrace=0\n";
    EXPECT_EQ(readValue(twice, "OPTIONS", "Trace", "?"), "1");
    EXPECT_EQ(writeValue(twice, "OPTIONS", "Trace", "x"), "[OPTIONS]\nTrace=x\nTrace=0\n");
}

TEST(ProfileFile, GarbageReadsAsDefaults) {
    std::string garbage(4096, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>((i * 7919) % 256);
    }
    EXPECT_EQ(readValue(garbage, "OPTIONS", "Trace", "?"), "?");
    const std::string written = writeValue(garbage, "OPTIONS", "Trace", "1");
    EXPECT_EQ(written.substr(0, garbage.size()), garbage);
    EXPECT_EQ(readValue(written, "OPTIONS", "Trace", "?"), "1");
}

TEST(ProfileFile, FilesThatCannotBeReadOrWrittenAreLeftAlone) {
    test::TempDir dir;
    EXPECT_EQ(profile::readFile(dir.file("absent.ini"), "OPTIONS", "Trace", "?"), "?");
    EXPECT_TRUE(profile::writeFile(dir.file("new.ini"), "OPTIONS", "Trace", "1"));
    EXPECT_EQ(profile::readFile(dir.file("new.ini"), "OPTIONS", "Trace", "?"), "1");
    // A folder in the file's place fails for every user, root included.
    std::filesystem::create_directory(dir.file("folder.ini"));
    EXPECT_FALSE(profile::writeFile(dir.file("folder.ini"), "OPTIONS", "Trace", "1"));
    EXPECT_FALSE(profile::writeFile(dir.file("no/such/folder.ini"), "OPTIONS", "Trace", "1"));
}

TEST(ProfileFile, ReadOnlyFileIsLeftAsItIsInAFolderThatTakesNewFiles) {
    const test::UnprivilegedUser user;
    if (!user.unavailable().empty()) {
        GTEST_SKIP() << user.unavailable();
    }
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "Telvaro";
    const std::string file = (folder / "config.ini").string();
    std::filesystem::create_directory(folder);
    test::writeFile(file, "[OPTIONS]\r\nTrace=0\r\n");
    user.own(folder);
    std::filesystem::permissions(file, std::filesystem::perms(0444));

    bool written = true;
    user.run([&] { written = profile::writeFile(file, "OPTIONS", "Trace", "1"); });
    EXPECT_FALSE(written);
    EXPECT_EQ(test::readFile(file), "[OPTIONS]\r\nTrace=0\r\n");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0444));
    EXPECT_FALSE(std::filesystem::exists(file + ".new"));
}

} // namespace
} // namespace telvaro
