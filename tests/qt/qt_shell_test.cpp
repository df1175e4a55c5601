// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_shell.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace telvaro {
namespace {

/** Stands in for the desktop's browser and file manager. */
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    UrlRecorder() {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("file", this, "open");
    }
    ~UrlRecorder() override {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
    }

    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST(QtShellTest, WebPageGoesToTheBrowserAsItIs) {
    UrlRecorder desktop;
    QtShell().openUrl("https://spots.example.org/callbook/gmap.php");
    EXPECT_EQ(desktop.opened,
              std::vector<QUrl>{QUrl("https://spots.example.org/callbook/gmap.php")});
}

TEST(QtShellTest, FolderGoesToTheFileManagerAsAFileAddress) {
    // Blanks and a leading dash would change the meaning of a command line.
    UrlRecorder desktop;
    QtShell().openFolder("/home/op/-my data/Telvaro");
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_TRUE(desktop.opened[0].isLocalFile());
    EXPECT_EQ(desktop.opened[0].toLocalFile(), "/home/op/-my data/Telvaro");
}

} // namespace
} // namespace telvaro

#include "qt_shell_test.moc"
