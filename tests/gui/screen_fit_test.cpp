// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/screen_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace telvaro {

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it stands in
// telvaro and not in the unnamed namespace, which that lookup would not search.
void PrintTo(const WindowPlacement& p, std::ostream* os) {
    *os << p.size.width() << "x" << p.size.height();
    if (p.position) {
        *os << " at " << p.position->x() << "," << p.position->y();
    } else {
        *os << " where the system puts it";
    }
}

namespace {

TEST(FitWindow, KeepsWhatFitsAndShrinksAndMovesWhatDoesNot) {
    // A 1366x768 screen at 125 %, its taskbar of 32 pixels below; a frame
    // of 4 pixels and a title bar of 26.
    const QRect available(0, 0, 1093, 582);
    // Left, top, right, bottom. Sizes and positions below are those of the area inside the frame,
    // which can be at most 1093 - 4 - 4 = 1085 wide and 582 - 30 - 4 = 548 high.
    const QMargins frame(4, 30, 4, 4);
    const QSize minimum(695, 420);
    struct Case {
        const char* name;
        QRect wanted;
        bool placeChosen;
        WindowPlacement expected;
    };
    // Centred across, the framed width of 703 leaves (1093 - 703) / 2 = 195 on the left, and the
    // frame's 4 makes x 199. A height of 540 allows y up to 582 - 4 - 540 = 38, and a width of 695
    // allows x up to 1093 - 4 - 695 = 394.
    const Case cases[] = {
        {"a default size that fits is left to the system",
         {0, 0, 695, 540},
         false,
         {{695, 540}, std::nullopt}},
        {"one too tall stands as tall as fits, centred across",
         {0, 0, 695, 618},
         false,
         {{695, 548}, QPoint(199, 30)}},
        {"a kept place that fits stays", {200, 40, 695, 500}, true, {{695, 500}, QPoint(200, 40)}},
        {"a kept size larger than the screen is reduced",
         {10, 40, 1500, 900},
         true,
         {{1085, 548}, QPoint(4, 30)}},
        {"a place below the taskbar moves up",
         {300, 200, 695, 540},
         true,
         {{695, 540}, QPoint(300, 38)}},
        {"a place off the left moves right",
         {-400, 100, 695, 400},
         true,
         {{695, 420}, QPoint(4, 100)}},
        {"a place off the right moves left",
         {900, 100, 695, 450},
         true,
         {{695, 450}, QPoint(394, 100)}},
        {"never below the smallest, its title bar in reach",
         {50, 50, 600, 300},
         true,
         {{695, 420}, QPoint(50, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitWindow(c.wanted, c.placeChosen, frame, available, minimum), c.expected);
    }
    // A screen smaller than the smallest window: its top left corner shows.
    EXPECT_EQ(fitWindow({100, 100, 695, 540}, true, frame, {0, 0, 546, 307}, minimum),
              (WindowPlacement{{695, 420}, QPoint(4, 30)}));
    // No place was chosen, yet one is expected because the size does not fit. It counts from this
    // screen's own left edge: 1920 + 4 = 1924.
    EXPECT_EQ(fitWindow({0, 0, 695, 540}, false, frame, {1920, 0, 546, 307}, minimum),
              (WindowPlacement{{695, 420}, QPoint(1924, 30)}));
}

} // namespace
} // namespace telvaro
