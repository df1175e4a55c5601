#include "support/data_folder.h"

#include "support/settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace telvaro {
namespace {

/** Sets an environment variable for one scope. */
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(DataFolder, LiesUnderTheUsersConfigFolder) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config/");
        EXPECT_EQ(userAppDataBase(), "/somewhere/config");
    }
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/op");
    EXPECT_EQ(userAppDataBase(), "/home/op/.config");
    const DataFolder folder(userAppDataBase());
    EXPECT_EQ(folder.path(), "/home/op/.config/Telvaro");
    EXPECT_EQ(folder.configFile(), "/home/op/.config/Telvaro/config.ini");
    EXPECT_EQ(folder.traceFile(), "/home/op/.config/Telvaro/Trace.txt");
}

TEST(DataFolder, FirstStartCreatesTheFolderAndTheFiveKeysInOrder) {
    test::TempDir dir;
    // A fresh account may not have a config folder yet.
    const DataFolder folder((dir.path() / ".config").string());
    folder.prepare();
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    EXPECT_EQ(test::readFile(folder.configFile()),
              "[OPTIONS]\nMonitorOnStarup=0\nTrace=0\nMyStationId=\nMyLocator=\nRxLog=\n");
}

TEST(DataFolder, ExistingFileIsLeftAsItIs) {
    test::TempDir dir;
    const DataFolder folder(dir.path().string());
    std::filesystem::create_directory(folder.path());
    test::writeFile(folder.configFile(), "[OPTIONS]\r\nTrace=1\r\n");
    folder.prepare();
    EXPECT_EQ(test::readFile(folder.configFile()), "[OPTIONS]\r\nTrace=1\r\n");
}

TEST(DataFolder, FolderThatCannotBeMadeIsNoFailure) {
    test::TempDir dir;
    test::writeFile(dir.file("file"), "in the way");
    const DataFolder folder(dir.file("file"));
    folder.prepare(); // nothing to do but carry on
    EXPECT_FALSE(folder.create());
    EXPECT_EQ(Settings(folder.configFile()).read(kTraceKey, "?"), "?");
}

} // namespace
} // namespace telvaro
