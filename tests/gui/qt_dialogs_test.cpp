// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_dialogs.h"

#include "temp_dir.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace telvaro {
namespace {

/** Acts on the next modal dialog of type D once it shows; the action must close it. */
template <typename D> void onNextDialog(std::function<void(D*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

TEST(QtDialogsTest, MessageHasTheTextTheProgramsNameNoIconAndOk) {
    QtDialogs dialogs;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.showMessage("You must enter a valid callsign");
    EXPECT_EQ(text, "You must enter a valid callsign");
    EXPECT_EQ(title, "Telvaro");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(QtDialogsTest, QuestionOffersYesAsTheDefaultAndNo) {
    QtDialogs dialogs;
    QMessageBox::StandardButtons buttons;
    bool yesIsDefault = false;
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        buttons = box->standardButtons();
        yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.askYesNo("Would you like to?"));
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(yesIsDefault);

    onNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(dialogs.askYesNo("Would you like to?"));
}

TEST(QtDialogsTest, DialogsBelongToTheWindowOnceItIsSet) {
    QtDialogs dialogs;
    QWidget window;
    window.show();
    dialogs.setParentWindow(&window);
    QWidget* parent = nullptr;
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.showMessage("text");
    EXPECT_EQ(parent, &window);
}

class QtFileChooserTest : public testing::Test {
protected:
    void SetUp() override {
        test::writeFile(dir.file("map65_rx.log"), "");
        test::writeFile(dir.file("notes.txt"), "");
        request.initialFolder = dir.path().string();
        request.filterDescription = "Log files (*.log)";
        request.filterPattern = "*.log";
        request.defaultSuffix = "log";
    }

    test::TempDir dir;
    OpenFileRequest request;
    QtDialogs dialogs;
};

TEST_F(QtFileChooserTest, OpensInTheFolderAskedForAndOffersOnlyLogFiles) {
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QStringList filters;
    QString suffix;
    QString folder;
    onNextDialog<QFileDialog>([&](QFileDialog* dialog) {
        mode = dialog->fileMode();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    dialogs.chooseOpenFile(request);
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(filters, QStringList{"Log files (*.log)"});
    EXPECT_EQ(suffix, "log");
    EXPECT_EQ(folder, QString::fromStdString(dir.path().string()));
}

TEST_F(QtFileChooserTest, NameTypedWithoutExtensionGivesTheFullPathOfTheLogFile) {
    onNextDialog<QFileDialog>([](QFileDialog* dialog) {
        dialog->selectFile("map65_rx");
        static_cast<QDialog*>(dialog)->accept(); // checks the file exists, as the OK button does
    });
    EXPECT_EQ(dialogs.chooseOpenFile(request), dir.file("map65_rx.log"));
}

TEST_F(QtFileChooserTest, CancelGivesNothing) {
    onNextDialog<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.chooseOpenFile(request), std::nullopt);
}

} // namespace
} // namespace telvaro
