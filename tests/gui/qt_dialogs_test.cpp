// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_dialogs.h"

#include "temp_dir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace telvaro {
namespace {

/**
 * Acts on the next modal dialog of type D once it shows, while the code under
 * test waits in the dialog's exec(), and then watches until that dialog has
 * closed. A dialog still open a few seconds after the action (the action did
 * not close it, or a second box came up over it) fails the test and is closed,
 * with whatever stands over it, so that exec() returns and the test ends
 * instead of hanging. Ending the scope without any dialog having shown fails
 * the test too.
 */
template <typename D> class OnNextDialog {
public:
    explicit OnNextDialog(std::function<void(D*)> act) : m_act(std::move(act)) {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start();
    }
    ~OnNextDialog() {
        if (!m_acted) {
            ADD_FAILURE() << "no " << D::staticMetaObject.className() << " showed";
        }
    }
    OnNextDialog(const OnNextDialog&) = delete;
    OnNextDialog& operator=(const OnNextDialog&) = delete;

private:
    static constexpr int kClosesWithinMs = 5000;

    void look() {
        if (!m_acted) {
            if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
                m_acted = true;
                m_dialog = dialog;
                m_sinceAction.start();
                m_act(dialog);
            }
            return;
        }
        if (m_dialog.isNull() || !m_dialog->isVisible()) {
            m_poll.stop();
            return;
        }
        if (m_sinceAction.elapsed() > kClosesWithinMs) {
            m_poll.stop();
            QWidget* over = QApplication::activeModalWidget();
            ADD_FAILURE() << "the " << D::staticMetaObject.className() << " is still open "
                          << kClosesWithinMs << " ms after the test acted on it"
                          << (over != m_dialog ? ", under a " : "")
                          << (over != m_dialog && over ? over->metaObject()->className() : "");
            while (over != nullptr && over != m_dialog) {
                over->close();
                over = QApplication::activeModalWidget();
            }
            m_dialog->reject();
        }
    }

    std::function<void(D*)> m_act;
    QTimer m_poll;
    bool m_acted = false;
    QPointer<D> m_dialog;
    QElapsedTimer m_sinceAction;
};

TEST(QtDialogsTest, MessageHasTheTextTheProgramsNameNoIconAndOk) {
    QtDialogs dialogs;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    const OnNextDialog<QMessageBox> answer([&](QMessageBox* box) {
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
    {
        const OnNextDialog<QMessageBox> answer([&](QMessageBox* box) {
            buttons = box->standardButtons();
            yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_TRUE(dialogs.askYesNo("Would you like to?"));
    }
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(yesIsDefault);

    const OnNextDialog<QMessageBox> answer(
        [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    EXPECT_FALSE(dialogs.askYesNo("Would you like to?"));
}

TEST(QtDialogsTest, DialogsBelongToTheWindowOnceItIsSet) {
    QtDialogs dialogs;
    QWidget window;
    window.show();
    dialogs.setParentWindow(&window);
    QWidget* parent = nullptr;
    const OnNextDialog<QMessageBox> answer([&](QMessageBox* box) {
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
    const OnNextDialog<QFileDialog> answer([&](QFileDialog* dialog) {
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
    // Typed into the name box, as the user types it, and taken with the Open
    // button, which checks that the file exists. (QFileDialog::selectFile
    // leaves the box alone while it has the focus, so it cannot stand in for
    // typing once the dialog has been activated.)
    const OnNextDialog<QFileDialog> answer([](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(buttons, nullptr);
        name->setFocus();
        QTest::keyClicks(name, "map65_rx");
        buttons->button(QDialogButtonBox::Open)->click();
    });
    EXPECT_EQ(dialogs.chooseOpenFile(request), dir.file("map65_rx.log"));
}

TEST_F(QtFileChooserTest, CancelGivesNothing) {
    const OnNextDialog<QFileDialog> answer([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.chooseOpenFile(request), std::nullopt);
}

} // namespace
} // namespace telvaro
