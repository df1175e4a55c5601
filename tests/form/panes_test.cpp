// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/panes.h"

#include "form/controls.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

TEST(Panes, EachEntryStartsANewLine) {
    Pane pane;
    appendPaneLine(pane, "one");
    appendPaneLine(pane, "two");
    appendToLastLine(pane, " (T<15)");
    EXPECT_EQ(pane.text(), "\r\none\r\ntwo (T<15)");
    EXPECT_EQ(pane.caret(), pane.text().size());
}

TEST(Panes, PaneOverTheLimitStartsAfresh) {
    struct Case {
        std::size_t length;
        bool emptied;
    };
    for (const Case c :
         {Case{kPaneLimit - 1, false}, Case{kPaneLimit, false}, Case{kPaneLimit + 1, true}}) {
        Pane pane;
        pane.setText(std::string(c.length, 'x'));
        appendPaneLine(pane, "new");
        EXPECT_EQ(pane.text(), c.emptied ? "\r\nnew" : std::string(c.length, 'x') + "\r\nnew")
            << c.length;
    }
}

TEST(Panes, SuffixOnAnEmptyPaneMayPassTheLimit) {
    Pane pane;
    appendToLastLine(pane, " (T<15)");
    EXPECT_EQ(pane.text(), " (T<15)");
    appendToLastLine(pane, std::string(kPaneLimit, 'x'));
    EXPECT_EQ(pane.text().size(), kPaneLimit + 7);
    appendPaneLine(pane, "next");
    EXPECT_EQ(pane.text(), "\r\nnext");
}

} // namespace
} // namespace telvaro
