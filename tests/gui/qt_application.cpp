// SPDX-License-Identifier: GPL-3.0-or-later
// Widgets need one QApplication for the whole test program. It lives for the
// run of the tests, not while they are only being listed.
//
// It always draws offscreen, however the tests are started (ctest, an IDE, by
// hand) and whatever platform the desktop sets: the focus checks need a platform
// without a window manager, and the tests run on machines without a display.
//
// What Qt keeps for a user (the file dialog's history in QtProject.conf, font
// caches) goes to folders of the test run's own, never the user's.

#include "temp_dir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class QtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        m_home = std::make_unique<telvaro::test::TempDir>();
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                   "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const std::filesystem::path path = m_home->path() / folder;
            std::filesystem::create_directory(path);
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            qputenv(folder, QByteArray::fromStdString(path.string()));
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override {
        m_app.reset();
        m_home.reset();
    }

private:
    int m_argc = 1;
    char m_name[18] = "telvaro_gui_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<telvaro::test::TempDir> m_home;
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
