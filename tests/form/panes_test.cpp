// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/panes.h"

#include "form/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

/** Each event of a pane, as a view hears it. */
struct PaneEvents {
    explicit PaneEvents(Pane& pane)
        : lines(pane.lineAppended.connect(
              [this](std::string_view line) { heard.push_back("line " + std::string(line)); })),
          extended(pane.lastLineExtended.connect(
              [this](std::string_view text) { heard.push_back("extended " + std::string(text)); })),
          cleared(pane.cleared.connect([this] { heard.emplace_back("cleared"); })) {}

    std::vector<std::string> heard;
    Connection lines;
    Connection extended;
    Connection cleared;
};

TEST(Panes, EachEntryStartsANewLineAndTellsOnceWhatItAdded) {
    Pane pane;
    PaneEvents events(pane);
    pane.appendLine("one");
    pane.appendLine("two");
    pane.appendToLastLine(" (T<15)");
    EXPECT_EQ(pane.text(), "\r\none\r\ntwo (T<15)");
    EXPECT_EQ(events.heard, (std::vector<std::string>{"line one", "line two", "extended  (T<15)"}));
}

TEST(Panes, PaneOverTheLimitStartsAfresh) {
    struct Case {
        std::size_t length;
        bool emptied;
    };
    for (const Case c :
         {Case{kPaneLimit - 1, false}, Case{kPaneLimit, false}, Case{kPaneLimit + 1, true}}) {
        Pane pane;
        pane.appendToLastLine(std::string(c.length, 'x'));
        PaneEvents events(pane);
        pane.appendLine("new");
        EXPECT_EQ(pane.text(), c.emptied ? "\r\nnew" : std::string(c.length, 'x') + "\r\nnew")
            << c.length;
        const std::vector<std::string> heard = c.emptied
                                                   ? std::vector<std::string>{"cleared", "line new"}
                                                   : std::vector<std::string>{"line new"};
        EXPECT_EQ(events.heard, heard) << c.length;
    }
}

TEST(Panes, SuffixOnAnEmptyPaneMayPassTheLimit) {
    Pane pane;
    pane.appendToLastLine(" (T<15)");
    EXPECT_EQ(pane.text(), " (T<15)");
    pane.appendToLastLine(std::string(kPaneLimit, 'x'));
    EXPECT_EQ(pane.text().size(), kPaneLimit + 7);
    pane.appendLine("next");
    EXPECT_EQ(pane.text(), "\r\nnext");
}

TEST(Panes, ClearedIsEmpty) {
    Pane pane;
    pane.appendLine("one");
    PaneEvents events(pane);
    pane.clear();
    EXPECT_EQ(pane.text(), "");
    EXPECT_EQ(events.heard, std::vector<std::string>{"cleared"});
}

} // namespace
} // namespace telvaro
