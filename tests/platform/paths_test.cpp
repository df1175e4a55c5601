// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include "platform/stdio_file.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace telvaro {
namespace {

TEST(Paths, FolderOfPathTakesEverythingBeforeTheLastSeparator) {
    struct Case {
        const char* path;
        char separator;
        const char* folder;
    };
    for (const Case c :
         {Case{"C:\\WSJT\\MAP65\\map65_rx.log", '\\', "C:\\WSJT\\MAP65"},
          Case{"C:\\map65_rx.log", '\\', "C:"}, Case{"C:\\WSJT\\", '\\', "C:\\WSJT"},
          Case{"map65_rx.log", '\\', ""}, Case{"\\map65_rx.log", '\\', ""}, Case{"", '\\', ""},
          Case{"/home/op/MAP65/map65_rx.log", '/', "/home/op/MAP65"},
          Case{"/map65_rx.log", '/', ""}, Case{"op/", '/', "op"},
          Case{"C:\\WSJT\\map65_rx.log", '/', ""}}) {
        EXPECT_EQ(folderOfPath(c.path, c.separator), c.folder) << c.path;
    }
}

#ifdef _WIN32

TEST(Paths, AppDataIsTheRoamingApplicationDataFolder) {
    // Windows gives every program of the user the same folder, named in APPDATA.
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    ASSERT_NE(*appData, '\0');
    EXPECT_EQ(userAppDataBase(), appData);
    EXPECT_EQ(defaultRxLogPath(), "C:\\WSJT\\MAP65\\map65_rx.log");
}

#else

TEST(Paths, AppDataLiesUnderTheUsersConfigFolder) {
    struct Case {
        const char* name;
        const char* xdgConfigHome; // nullptr: not set
        const char* home;
        const char* base;
    };
    // An empty variable counts as not set: the folder would otherwise land
    // in whatever the current folder is.
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/somewhere/config/", "/home/op", "/somewhere/config"},
        {"XDG_CONFIG_HOME not set", nullptr, "/home/op", "/home/op/.config"},
        {"XDG_CONFIG_HOME empty", "", "/home/op", "/home/op/.config"},
        {"neither there", nullptr, "", ""},
        {"XDG_CONFIG_HOME empty and no home", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfigHome);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userAppDataBase(), c.base);
    }
    test::ScopedEnv home("HOME", "/home/op");
    EXPECT_EQ(defaultRxLogPath(), "/home/op/MAP65/map65_rx.log");
}

#endif

TEST(Paths, NativePathNamesTheFileThatTheCLibraryOpens) {
    test::TempDir dir;
    const std::string path = dir.path().string() + kPathSeparator + test::kNameOutsideAscii;
    test::writeFile(path, "x");
    EXPECT_TRUE(std::filesystem::is_regular_file(nativePath(path)));
    EXPECT_EQ(localPath(nativePath(path)), path);
    std::filesystem::remove(nativePath(path));
    EXPECT_FALSE(openStdioFile(path, "rb"));
}

} // namespace
} // namespace telvaro
