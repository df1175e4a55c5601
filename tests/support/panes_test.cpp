#include "support/panes.h"

#include "form/form.h"

#include <gtest/gtest.h>

#include <string>

namespace telvaro {
namespace {

TEST(Panes, EachEntryStartsANewLine) {
    Form form;
    Panes panes(form);
    panes.appendRawLog("one");
    panes.appendRawLog("two");
    panes.appendToRawLine(" (T<15)");
    panes.appendSpotLog("spot");
    EXPECT_EQ(form.TBLog.text(), "\r\none\r\ntwo (T<15)");
    EXPECT_EQ(form.TBLog.caret(), form.TBLog.text().size());
    EXPECT_EQ(form.TBSpots.text(), "\r\nspot");
    EXPECT_EQ(form.TBSpots.caret(), form.TBSpots.text().size());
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
