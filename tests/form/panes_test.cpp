// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/panes.h"

#include "form/controls.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

TEST(Panes, EachEntryStartsANewLine) {
    Pane pane;
    pane.appendLine("one");
    pane.appendLine("two");
    pane.appendToLastLine(" (T<15)");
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
        pane.appendLine("new");
        EXPECT_EQ(pane.text(), c.emptied ? "\r\nnew" : std::string(c.length, 'x') + "\r\nnew")
            << c.length;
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

} // namespace
} // namespace telvaro
