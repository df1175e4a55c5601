// SPDX-License-Identifier: GPL-3.0-or-later
// The first window on the screens and scales operators have, one screen and
// scale a run: ctest starts this program for each with the offscreen
// platform's screen (QT_QPA_PLATFORM=offscreen:configfile=...) and
// QT_SCALE_FACTOR, as tests/gui/CMakeLists.txt lists them.

#include "main_window_fixture.h"

#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace telvaro {
namespace {

/** The application, drawing on the screen the run was given. */
class ScreenApplication : public testing::Environment {
public:
    void SetUp() override {
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("offscreen")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[21] = "telvaro_screen_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const kApplication =
    testing::AddGlobalTestEnvironment(new ScreenApplication);

struct ScreenCase {
    int width; // the screen's pixels
    int height;
    double scale;
    /**
     * Whether even the smallest window is larger than the screen at this
     * scale (1366x768 at 200 % leaves 683x384 pixels as the window counts
     * them, narrower than the form): then it shows from its top left corner.
     */
    bool tooSmall = false;
};

const ScreenCase kScreens[] = {
    {1366, 768, 1},       {1366, 768, 1.25},      {1366, 768, 1.5},  {1366, 768, 1.75},
    {1366, 768, 2, true}, {1366, 768, 2.5, true}, {1920, 1080, 1},   {1920, 1080, 1.25},
    {1920, 1080, 1.5},    {1920, 1080, 1.75},     {1920, 1080, 2},   {1920, 1080, 2.5},
    {1920, 1200, 1},      {1920, 1200, 1.25},     {1920, 1200, 1.5}, {1920, 1200, 1.75},
    {1920, 1200, 2},      {1920, 1200, 2.5},      {2560, 1440, 1},   {2560, 1440, 1.25},
    {2560, 1440, 1.5},    {2560, 1440, 1.75},     {2560, 1440, 2},   {2560, 1440, 2.5},
};

/** This run's case, from the screen the program sees. */
const ScreenCase* thisScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen->devicePixelRatio();
    const QSize pixels = screen->geometry().size() * scale;
    for (const ScreenCase& c : kScreens) {
        if (std::abs(c.scale - scale) < 0.01 && std::abs(c.width - pixels.width()) <= 2 &&
            std::abs(c.height - pixels.height()) <= 2) {
            return &c;
        }
    }
    return nullptr;
}

class FirstWindowTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        screen = thisScreen();
        ASSERT_NE(screen, nullptr) << "a screen and scale that are not in the table";
    }

    /** The program started as the operator starts it: the window placed, then shown. */
    void startAsUsual() {
        h.localText = &localText;
        h.start();
        window = std::make_unique<MainWindow>(h.app());
        window->placeAsKept();
        window->show();
        QApplication::processEvents();
    }

    /** wanted: the size the window would have on a screen large enough. */
    void expectWithinTheScreen(const char* what, const QSize& wanted) {
        SCOPED_TRACE(what);
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        // As large as fits, at most as wanted, never below its smallest.
        const QSize room = available.size() - (frame.size() - window->size());
        EXPECT_EQ(window->size(), wanted.boundedTo(room).expandedTo(window->minimumSize()));
        if (screen->tooSmall) {
            EXPECT_EQ(frame.topLeft(), available.topLeft());
            return;
        }
        EXPECT_TRUE(available.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " on " << available.width() << "x" << available.height();
        // The status line stands whole at the window's foot.
        const QRect line = get<QWidget>("statusLine")->geometry();
        EXPECT_TRUE(window->rect().contains(line));
        EXPECT_GE(line.bottom(), window->height() - 5);
        EXPECT_GE(line.top(), get<QWidget>("TBSpots")->geometry().bottom());
    }

    const ScreenCase* screen = nullptr;
};

TEST_F(FirstWindowTest, OpensWithinTheScreenAtItsDefaultSizeWhereThatFits) {
    startAsUsual();
    expectWithinTheScreen("first start", window->sizeHint());
    for (const char* name : {"TBLog", "TBSpots"}) {
        EXPECT_GE(pane(name)->viewport()->height(), 3 * pane(name)->fontMetrics().lineSpacing())
            << name;
    }
}

TEST_F(FirstWindowTest, AKeptPlaceThatNoLongerFitsIsBroughtWithinTheScreen) {
    // Kept on a larger screen, at its bottom right, larger than this one.
    startAsUsual();
    window->close();
    window.reset();
    h.kill();
    std::string state = test::readFile(h.stateFile());
    const std::size_t line = state.find("window ");
    ASSERT_NE(line, std::string::npos) << state;
    state.replace(line, state.find('\n', line) - line, "window 300 200 4000 3000");
    test::writeFile(h.stateFile(), state);

    startAsUsual();
    expectWithinTheScreen("kept larger than the screen", QSize(4000, 3000));
}

} // namespace
} // namespace telvaro
