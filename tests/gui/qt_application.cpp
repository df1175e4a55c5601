// SPDX-License-Identifier: GPL-3.0-or-later
// Widgets need one QApplication for the whole test program. It lives for the
// run of the tests, not while they are only being listed.
//
// It always draws offscreen, however the tests are started (ctest, an IDE, by
// hand) and whatever platform the desktop sets: the focus checks need a platform
// without a window manager, and the tests run on machines without a display.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[18] = "telvaro_gui_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const kQtApplication =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
