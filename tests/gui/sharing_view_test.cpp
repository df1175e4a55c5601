// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing the decodes as the window shows it: the button beside the
// options, its dialog, the status line's field and the colours a server asks
// for in the stations' table.
#include "main_window_fixture.h"
#include "map65_lines.h"
#include "wsjtx/data_stream.h"
#include "wsjtx/messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace telvaro {
namespace {

using test::map65LogLine;

// Each test writes its own configuration and opens the window through openWith, so the sharing
// settings can differ before the program starts. Most checks then go through the harness h:
// h.channel stands in for the network and h.stored reads back what was saved.
class SharingViewTest : public test::MainWindowFixture {
protected:
    // The sharing text is appended after RxLog, inside [OPTIONS], so it must be whole lines such
    // as "ShareDecodes=1\n", or empty to leave the settings out of the file. Configuration and log
    // have to exist before open().
    void openWith(const std::string& sharing) {
        h.writeConfig("[OPTIONS]\nMonitorOnStarup=1\nTrace=0\nMyStationId=DL1XYZ\n"
                      "MyLocator=JO62QM\nRxLog=" +
                      h.logFile() + "\n" + sharing);
        test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        open();
        // The first look only notes where the log ends, so OLD1 never becomes a station and later
        // lines count as new.
        h.timers.advance(15000);
    }
    // Returns null, with a failure recorded, if no dialog came up. An ASSERT cannot stand in a
    // function that returns a value, so callers that go on to use the pointer assert it
    // themselves.
    QDialog* openDialog() {
        click(button("CBSharing"));
        QApplication::processEvents();
        auto* dialog = window->findChild<QDialog*>("sharingDialog");
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static QPushButton* okOf(QDialog* dialog) {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
};

TEST_F(SharingViewTest, TheButtonStandsBesideTheOptionsAndCoversNoneOfThem) {
    openWith("");
    QPushButton* sharing = button("CBSharing");
    ASSERT_NE(sharing, nullptr);
    EXPECT_TRUE(sharing->isVisible());
    EXPECT_EQ(sharing->text(), "S&haring...");
    EXPECT_FALSE(sharing->toolTip().isEmpty());
    auto* frame = get<QGroupBox>("Frame1");
    EXPECT_EQ(sharing->parentWidget(), frame);
    // rect() is in the frame's own coordinates and geometry() in the parent's, so this comparison
    // holds only because the frame is the button's parent.
    EXPECT_TRUE(frame->rect().contains(sharing->geometry()));
    const QRect trace = check("CBTrace")->geometry();
    EXPECT_LT(sharing->geometry().right(), trace.left());
    EXPECT_NEAR(sharing->geometry().center().y(), trace.center().y(), 1);
    // Direct children only: the geometry of deeper widgets is relative to another parent and could
    // not be compared with the button's.
    for (QWidget* other : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != sharing && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(sharing->geometry()))
                << other->objectName().toStdString();
        }
    }
}

TEST_F(SharingViewTest, TheDialogTurnsSharingOnAndTheStatusLineSaysSo) {
    openWith("");
    // Kept to show that the sharing field makes the status line taller, and that the line shrinks
    // back once the field is gone.
    const int linesBefore = get<QWidget>("statusLine")->height();
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* on = dialog->findChild<QCheckBox*>("shareOn");
    auto* server = dialog->findChild<QLineEdit*>("shareServer");
    EXPECT_FALSE(on->isChecked());
    EXPECT_EQ(server->text(), "127.0.0.1");
    EXPECT_EQ(dialog->findChild<QSpinBox*>("sharePort")->value(), 2237);
    // A host's address: the multicast settings have nothing to do.
    EXPECT_FALSE(dialog->findChild<QSpinBox*>("shareTtl")->isEnabled());
    server->setText("localhost");
    EXPECT_FALSE(okOf(dialog)->isEnabled()) << "a name is no address";
    server->setText("239.255.0.1");
    EXPECT_TRUE(okOf(dialog)->isEnabled());
    EXPECT_TRUE(dialog->findChild<QSpinBox*>("shareTtl")->isEnabled());
    on->setChecked(true);
    click(okOf(dialog));
    QApplication::processEvents();

    ASSERT_TRUE(h.channel.opened);
    EXPECT_EQ(h.channel.opened->address, "239.255.0.1");
    EXPECT_EQ(h.stored(Setting::ShareDecodes), "1");
    EXPECT_EQ(h.stored(Setting::ShareServer), "239.255.0.1");
    EXPECT_EQ(statusField("sharing")->text(), "Decodes shared with 239.255.0.1:2237");
    EXPECT_TRUE(statusField("sharing")->isVisible());
    EXPECT_GT(get<QWidget>("statusLine")->height(), linesBefore);

    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("shareOn")->setChecked(false);
    click(okOf(dialog));
    QApplication::processEvents();
    EXPECT_FALSE(h.channel.opened);
    // Looked up directly because the field must be gone altogether, not merely hidden or empty.
    EXPECT_EQ(window->findChild<QLabel*>("status_sharing"), nullptr);
    EXPECT_EQ(get<QWidget>("statusLine")->height(), linesBefore);
}

TEST_F(SharingViewTest, CancelChangesNothing) {
    openWith("");
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("shareOn")->setChecked(true);
    dialog->reject();
    QApplication::processEvents();
    EXPECT_FALSE(h.channel.opened);
    // "<missing>" rather than "0": the setting was not written at all.
    EXPECT_EQ(h.stored(Setting::ShareDecodes), "<missing>");
}

// Builds the datagram a server would send to colour a callsign. The fields are read by position,
// so their order and widths must stay as they are. With valid false both colours are marked
// invalid, which takes the highlight away again.
std::string highlight(const std::string& callsign, bool valid) {
    wsjtx::StreamWriter out;
    out.u32(wsjtx::kMagic);
    out.u32(3);
    out.u32(static_cast<std::uint32_t>(wsjtx::Type::HighlightCallsign));
    out.utf8("Telvaro");
    out.utf8(callsign);
    // Background light blue (0x80, 0xc0, 0xff), text black, as QColor streams them.
    for (const std::uint32_t rgb : {0x80c0ffu, 0x000000u}) {
        out.u8(valid ? 1 : 0);
        // Alpha, red, green, blue, 16 bits each; -1 stands for alpha, always opaque. Writing the
        // eight-bit value twice widens it to the full range: 0x80 becomes 0x8080 and 0xff becomes
        // 0xffff.
        for (const int shift : {-1, 16, 8, 0}) {
            const std::uint32_t eight = shift < 0 ? 0xff : (rgb >> shift) & 0xff;
            out.u8(static_cast<std::uint8_t>(eight));
            out.u8(static_cast<std::uint8_t>(eight));
        }
        // Two bytes of padding end each colour, which makes 11 bytes: 1 for validity, 8 for the
        // channels and 2 here.
        out.u8(0);
        out.u8(0);
    }
    out.boolean(false);
    return out.take();
}

TEST_F(SharingViewTest, AServersHighlightColoursTheStationsRowButItsReport) {
    // Sharing is on from the configuration, so the channel can deliver without the dialog being
    // used.
    openWith("ShareDecodes=1\n");
    auto* tabs = get<QTabBar>("viewTabs");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    test::appendFile(h.logFile(),
                     map65LogLine("CQ DL1ABC JO61", 1000) + map65LogLine("CQ W5UN EM13", 1000));
    h.timers.advance(15000);
    QApplication::processEvents();
    auto* table = get<QTableView>("stationsTable");
    ASSERT_EQ(table->model()->rowCount(), 2);
    const auto rowOf = [table](const QString& callsign) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, 1).data().toString() == callsign) {
                return row;
            }
        }
        return -1;
    };
    // A cell without the role gives a default brush, whose colour is black, so the absence of a
    // colour is checked with isValid() on the data instead.
    const auto colour = [table](int row, int column, int role) {
        return table->model()->index(row, column).data(role).value<QBrush>().color();
    };

    h.channel.deliver(highlight("DL1ABC", true));
    QApplication::processEvents();
    const int row = rowOf("DL1ABC");
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(colour(row, column, Qt::BackgroundRole), QColor(0x80, 0xc0, 0xff)) << column;
        EXPECT_EQ(colour(row, column, Qt::ForegroundRole), QColor(Qt::black)) << column;
    }
    // The report's cell tells what became of the report, as before.
    EXPECT_FALSE(table->model()->index(row, 9).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(table->model()->index(rowOf("W5UN"), 1).data(Qt::BackgroundRole).isValid());

    h.channel.deliver(highlight("DL1ABC", false));
    QApplication::processEvents();
    // The cell must return no background at all, so that the table's own colour shows again.
    EXPECT_FALSE(table->model()->index(row, 1).data(Qt::BackgroundRole).isValid());
}

} // namespace
} // namespace telvaro
