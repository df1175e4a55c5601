// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/form.h"
#include "main_window_fixture.h"
#include "map65_lines.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace telvaro {
namespace {

using StatusLineViewTest = test::MainWindowFixture;

enum class Hue { Plain, Green, Amber, Red };

const char* name(Hue hue) {
    const char* const names[] = {"plain", "green", "amber", "red"};
    return names[static_cast<int>(hue)];
}

Hue hueOf(const QColor& colour) {
    if (colour.alpha() < 255 || colour.hsvSaturation() < 80) {
        return Hue::Plain;
    }
    const int hue = colour.hsvHue();
    if (hue >= 90 && hue <= 150) {
        return Hue::Green;
    }
    if (hue >= 30 && hue <= 60) {
        return Hue::Amber;
    }
    return hue <= 15 || hue >= 345 ? Hue::Red : Hue::Plain;
}

/** The colour a field is drawn in, just inside its frame where no text goes. */
const char* fieldHue(QWidget* field) {
    const QImage drawn = field->grab().toImage();
    return name(hueOf(drawn.pixelColor(drawn.width() / 2, 1)));
}

/** The colour of the Start button's face beside its caption. */
const char* buttonHue(QWidget* button) {
    const QImage drawn = button->grab().toImage();
    return name(hueOf(drawn.pixelColor(drawn.width() - 6, drawn.height() / 2)));
}

/** A field's whole text, also when the field shows it shortened. */
std::string textOf(const QLabel* field) {
    return (field->toolTip().isEmpty() ? field->text() : field->toolTip()).toStdString();
}

const std::string kIdentity = "[OPTIONS]\nTrace=0\nMyStationId=DL1XYZ\nMyLocator=JO62QM\nRxLog=";

TEST_F(StatusLineViewTest, TheStateAndTheStartButtonReadFromAcrossTheRoom) {
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    open(kIdentity + h.logFile() + "\n");
    EXPECT_EQ(textOf(statusField("state")), "Stopped");
    EXPECT_STREQ(fieldHue(statusField("state")), "plain");
    EXPECT_STREQ(buttonHue(button("CStart")), "plain");

    click(button("CStart"));
    EXPECT_EQ(textOf(statusField("state")), "Monitoring");
    EXPECT_STREQ(fieldHue(statusField("state")), "green");
    EXPECT_STREQ(buttonHue(button("CStart")), "green");
    EXPECT_TRUE(button("CStart")->font().bold());

    std::filesystem::remove(h.logFile());
    std::filesystem::create_directory(h.logFile()); // a folder in the log's place
    h.timers.advance(15000);
    EXPECT_EQ(textOf(statusField("state")), "Stopped by an error: not a regular file");
    EXPECT_STREQ(fieldHue(statusField("state")), "red");
    EXPECT_STREQ(buttonHue(button("CStart")), "red");
    EXPECT_EQ(button("CStart")->text(), "&Start monitoring");
    EXPECT_EQ(textOf(statusField("log")), "Receive log not readable: not a regular file");
    EXPECT_STREQ(fieldHue(statusField("log")), "amber");

    std::filesystem::remove(h.logFile());
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    click(button("CStart"));
    EXPECT_STREQ(buttonHue(button("CStart")), "green");
    EXPECT_STREQ(fieldHue(statusField("log")), "amber"); // until the log is read again
    h.timers.advance(15000);
    EXPECT_STREQ(fieldHue(statusField("log")), "plain");

    click(button("CStart"));
    EXPECT_EQ(textOf(statusField("state")), "Stopped");
    EXPECT_STREQ(fieldHue(statusField("state")), "plain");
    EXPECT_STREQ(buttonHue(button("CStart")), "plain");
}

TEST_F(StatusLineViewTest, ShowsEachLookAndSendAsItHappensAndCountsDown) {
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.writeAutoStartConfig();
    open();
    EXPECT_EQ(textOf(statusField("look")), "First look in 15 s");
    // The countdown moves between the program's own events.
    h.timers.advance(3000);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return textOf(statusField("look")) == "First look in 12 s"; }, 3000))
        << textOf(statusField("look"));

    h.timers.advance(12000);
    EXPECT_EQ(textOf(statusField("look")), "Last look 10:00:15 UTC: no new lines, next in 15 s");

    test::appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61"));
    h.timers.advance(15000);
    EXPECT_EQ(textOf(statusField("look")), "Last look 10:00:30 UTC: 1 new line, next in 15 s");
    EXPECT_EQ(textOf(statusField("reports")), "Reports: 1 made, 0 sent, 1 waiting");
    EXPECT_EQ(textOf(statusField("send")), "Next send to spots.example.org in 26 s");

    h.sender.failSend = true;
    h.timers.advance(26000);
    EXPECT_EQ(textOf(statusField("send")),
              "Send failed: No route to host (to spots.example.org, 10:00:56 UTC), next in 26 s");
    EXPECT_STREQ(fieldHue(statusField("send")), "amber");
    EXPECT_EQ(textOf(statusField("reports")),
              "Reports: 1 made, 0 sent, 1 waiting (failed, retrying)");
    EXPECT_STREQ(fieldHue(statusField("reports")), "amber");
    // From across the room: the state and the button say the spots are not leaving.
    EXPECT_EQ(textOf(statusField("state")), "Monitoring - spots not leaving");
    EXPECT_STREQ(fieldHue(statusField("state")), "amber");
    EXPECT_STREQ(buttonHue(button("CStart")), "amber");

    h.sender.failSend = false;
    h.timers.advance(15000);
    EXPECT_STREQ(fieldHue(statusField("send")), "amber"); // nothing sent yet
    test::appendFile(h.logFile(), test::map65LogLine("CQ W5UN EM13"));
    h.timers.advance(30000); // the kept report and the new one leave at 10:01:22
    EXPECT_EQ(textOf(statusField("send")), "Last send to spots.example.org 10:01:22 UTC: sent");
    EXPECT_STREQ(fieldHue(statusField("send")), "plain");
    EXPECT_STREQ(fieldHue(statusField("state")), "green");
    EXPECT_STREQ(buttonHue(button("CStart")), "green");
}

TEST_F(StatusLineViewTest, AMissingLogTurnsTheStateAmberAndMonitoringGoesOn) {
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.writeAutoStartConfig();
    open();
    std::filesystem::remove(h.logFile());
    h.timers.advance(15000);
    EXPECT_EQ(textOf(statusField("state")), "Monitoring - log missing");
    EXPECT_STREQ(fieldHue(statusField("state")), "amber");
    EXPECT_STREQ(buttonHue(button("CStart")), "amber");
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.timers.advance(15000);
    EXPECT_STREQ(fieldHue(statusField("state")), "green");
}

/** The field's text takes no more room than the field has: nothing is cut or elided. */
void expectWhole(const QLabel* field) {
    const QRect room = field->contentsRect().adjusted(field->margin(), field->margin(),
                                                      -field->margin(), -field->margin());
    const QRect needed = field->fontMetrics().boundingRect(
        room, static_cast<int>(field->alignment()) | (field->wordWrap() ? Qt::TextWordWrap : 0),
        field->text());
    EXPECT_LE(needed.width(), room.width()) << field->text().toStdString();
    EXPECT_LE(needed.height(), room.height()) << field->text().toStdString();
}

TEST_F(StatusLineViewTest, AtTheDefaultSizeNoFieldIsCutAfterALongOutage) {
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.writeAutoStartConfig();
    open();
    ASSERT_EQ(window->size(), window->sizeHint());
    h.sender.failSend = true;
    // A report every look for a quarter of an hour and more: many waiting, some dropped.
    for (int look = 0; look < 70; ++look) {
        // Heard in the minute of its look (from 10:00), as MAP65 writes them.
        const int minute = (look + 1) * 15 / 60;
        test::appendFile(
            h.logFile(),
            test::map65LogLine("CQ DL" + std::to_string(100 + look) + "A JO61", 1000 + minute));
        h.timers.advance(15000);
    }
    std::filesystem::remove(h.logFile());
    h.timers.advance(15000);
    const std::string reports = textOf(statusField("reports"));
    ASSERT_NE(reports.find("failed, retrying), "), std::string::npos) << reports;
    ASSERT_NE(reports.find(" dropped"), std::string::npos) << reports;
    for (const char* name : {"state", "log", "look", "reports", "send"}) {
        SCOPED_TRACE(name);
        const QLabel* field = statusField(name);
        if (name != std::string("state")) {
            EXPECT_EQ(field->toolTip(), QString()) << "shortened: " << textOf(field);
        }
        expectWhole(field);
    }
}

} // namespace
} // namespace telvaro
