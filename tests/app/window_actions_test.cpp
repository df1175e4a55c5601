// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_actions.h"

#include "platform/paths.h"
#include "telvaro_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace telvaro {
namespace {

class WindowActionsTest : public testing::Test {
protected:
    WindowActionsTest() { h.start(); }
    test::TelvaroHarness h;
};

TEST_F(WindowActionsTest, ChooserStartsInTheLogsFolderOrInDocuments) {
    const std::filesystem::path map65 = h.dir.path() / "MAP65";
    std::filesystem::create_directories(map65);
    test::writeFile((map65 / "map65_rx.log").string(), "");
    const std::string user = h.dir.path().string() + kPathSeparator + test::kNameOutsideAscii;
    std::filesystem::create_directory(nativePath(user));
    struct Case {
        std::string path;
        std::string folder;
    };
    const Case cases[] = {
        {"", h.documentsFolder()},
        {(map65 / "map65_rx.log").string(), map65.string()},
        {(map65 / "not_yet_written.log").string(), map65.string()},
        {user + kPathSeparator + "map65_rx.log", user},
        {(h.dir.path() / "gone" / "map65_rx.log").string(), h.documentsFolder()},
        {"map65_rx.log", h.documentsFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.dialogs.fileRequests.clear();
        h.form().TBRxLog.setText(c.path);
        h.form().CBFicWsjtX.userClick();
        ASSERT_EQ(h.dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(h.dialogs.fileRequests[0].initialFolder, c.folder);
        EXPECT_EQ(h.dialogs.fileRequests[0].filterDescription, "Log files (*.log)");
        EXPECT_EQ(h.dialogs.fileRequests[0].filterPattern, "*.log");
        EXPECT_EQ(h.dialogs.fileRequests[0].defaultSuffix, "log");
    }
}

TEST(WindowActions, WithoutTheLogsFolderTheChooserStartsInTheDefaultLogsFolderWhenItIsThere) {
    test::TelvaroHarness h;
    const std::filesystem::path map65 = h.dir.path() / "WSJT" / "MAP65";
    h.defaultRxLog = (map65 / "map65_rx.log").string();
    h.start();
    for (const bool there : {false, true}) {
        SCOPED_TRACE(there ? "the default log's folder is there" : "no default log's folder");
        if (there) {
            std::filesystem::create_directories(map65);
        }
        for (const std::string& path :
             {std::string(), (h.dir.path() / "gone" / "map65_rx.log").string()}) {
            h.dialogs.fileRequests.clear();
            h.form().TBRxLog.setText(path);
            h.form().CBFicWsjtX.userClick();
            ASSERT_EQ(h.dialogs.fileRequests.size(), 1u);
            EXPECT_EQ(h.dialogs.fileRequests[0].initialFolder,
                      there ? map65.string() : h.documentsFolder())
                << path;
        }
    }
}

TEST_F(WindowActionsTest, ConfirmedChoiceIsShownStoredAndTheFolderRestored) {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    h.dialogs.chosenFile = "/srv/MAP65/map65_rx.log";
    h.form().CBFicWsjtX.userClick();
    EXPECT_EQ(h.form().TBRxLog.text(), "/srv/MAP65/map65_rx.log");
    EXPECT_EQ(h.stored(Setting::RxLog), "/srv/MAP65/map65_rx.log");
    EXPECT_EQ(std::filesystem::current_path(), h.dir.path());
}

TEST_F(WindowActionsTest, CancelledChoiceChangesNothing) {
    const auto before = std::filesystem::current_path();
    const std::string settings = test::readFile(h.configFile());
    h.dialogs.chosenFile.reset();
    h.form().CBFicWsjtX.userClick();
    EXPECT_EQ(h.form().TBRxLog.text(), "");
    EXPECT_EQ(test::readFile(h.configFile()), settings);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(WindowActionsTest, LocatorHelpOpensThePageOnlyOnYes) {
    h.dialogs.yes = false;
    h.form().Command2.userClick();
    EXPECT_TRUE(h.shell.urls.empty());
    h.dialogs.yes = true;
    h.form().Command2.userClick();
    EXPECT_EQ(h.dialogs.questions, (std::vector<std::string>{kLocatorHelp, kLocatorHelp}));
    EXPECT_EQ(h.shell.urls,
              std::vector<std::string>{"https://spots.example.org/callbook/gmap.php"});
}

TEST_F(WindowActionsTest, CallsignHelpAndTheDataFolderLink) {
    h.form().CBHelpCallsign.userClick();
    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kCallsignHelp});
    h.form().LViewTrace.userClick();
    EXPECT_EQ(h.shell.folders, std::vector<std::string>{h.dataFolder()});
    EXPECT_EQ(h.app().spotsLabel(), "DX spots sent to SPOTS.EXAMPLE.ORG");
}

} // namespace
} // namespace telvaro
