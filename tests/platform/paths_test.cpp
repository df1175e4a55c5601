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
    {
        test::ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config/");
        EXPECT_EQ(userAppDataBase(), "/somewhere/config");
    }
    test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    test::ScopedEnv home("HOME", "/home/op");
    EXPECT_EQ(userAppDataBase(), "/home/op/.config");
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
