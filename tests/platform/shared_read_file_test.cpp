// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shared_read_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace telvaro {
namespace {

TEST(SharedReadFile, ItsWriterMayAppendTruncateAndDeleteWhileItIsOpen) {
    test::TempDir dir;
    const std::string log = dir.file("map65_rx.log");
    // MAP65 may hold its log open for writing all night.
    std::ofstream writer(log, std::ios::binary | std::ios::app);
    writer << "one\r\n" << std::flush;
    {
        SharedReadFile reader(log);
        char buffer[64];
        auto contents = [&] {
            return std::string(buffer, reader.readAt(0, buffer, sizeof buffer));
        };
        EXPECT_EQ(contents(), "one\r\n");

        writer << "two\r\n" << std::flush;
        EXPECT_EQ(contents(), "one\r\ntwo\r\n");
        EXPECT_EQ(reader.status().size, 10u);
        writer.close();

        // Erasing the log, then writing on.
        std::filesystem::resize_file(log, 0);
        EXPECT_EQ(contents(), "");
        EXPECT_EQ(reader.status().size, 0u);
        EXPECT_EQ(reader.readAt(5, buffer, sizeof buffer), 0u);
        test::appendFile(log, "three\r\n");
        EXPECT_EQ(contents(), "three\r\n");

        std::filesystem::remove(log); // raises if the reader stands in the way
        EXPECT_EQ(contents(), "three\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(SharedReadFile, ItsIdentityStaysWhileItGrowsAndDiffersForAFilePutInItsPlace) {
    test::TempDir dir;
    const std::string log = dir.file("map65_rx.log");
    test::writeFile(log, "one\n");
    const std::string first = SharedReadFile(log).status().identity;
    ASSERT_FALSE(first.empty());
    test::appendFile(log, "two\n");
    std::filesystem::resize_file(log, 0); // MAP65's Erase keeps the file
    EXPECT_EQ(SharedReadFile(log).status().identity, first);

    // Another file moved over the log. A Unix system could hand the old
    // file's number to the new one once it is gone, so it is held open here.
#ifndef _WIN32
    SharedReadFile old(log);
#endif
    test::writeFile(dir.file("archive.log"), "one\n");
    std::filesystem::rename(dir.file("archive.log"), log);
    EXPECT_NE(SharedReadFile(log).status().identity, first);
}

#ifdef _WIN32
/** A drive letter that names no drive here, as a network drive has while it reconnects. */
std::string absentDrive() {
    const DWORD drives = GetLogicalDrives();
    for (int letter = 25; letter >= 3; --letter) {
        if ((drives & (1u << letter)) == 0) {
            return std::string(1, static_cast<char>('A' + letter)) + ":";
        }
    }
    return {};
}
#endif

TEST(SharedReadFile, MissingFileFolderOrDriveIsNotThereYet) {
    test::TempDir dir;
    std::vector<std::string> paths = {dir.file("map65_rx.log"),
                                      (dir.path() / "MAP65" / "map65_rx.log").string()};
#ifdef _WIN32
    const std::string drive = absentDrive();
    ASSERT_FALSE(drive.empty());
    paths.push_back(drive + "\\MAP65\\map65_rx.log");
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_THROW(SharedReadFile{path}, FileNotFound);
    }
}

} // namespace
} // namespace telvaro
