#include "gui/main_window.h"

#include "app/monitoring_control.h"
#include "app/window_actions.h"
#include "gui/qt_local_text.h"
#include "support/panes.h"
#include "support/profile_file.h"
#include "telvaro_harness.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace telvaro {
namespace {

const char* const kTabOrder[] = {"TBCallsign", "TBLocator", "CBFicWsjtX",     "CBAutoMon",
                                 "CBTrace",    "CStart",    "CBHelpCallsign", "Command2",
                                 "TBSpots",    "TBLog"};

/** The program on a temporary data folder, with its real window shown and active. */
class MainWindowTest : public testing::Test {
protected:
    /** Starts the program (on the given config.ini, if any) and opens its window. */
    void open(const std::string& config = {}) {
        if (!config.empty()) {
            h.writeConfig(config);
        }
        h.localText = &localText;
        h.start();
        window = std::make_unique<MainWindow>(h.app());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->focusFirstControl();
    }

    template <typename W> W* get(const char* name) {
        W* widget = window->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* box(const char* name) { return get<QLineEdit>(name); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    QPlainTextEdit* pane(const char* name) { return get<QPlainTextEdit>(name); }

    static QString focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    std::string setting(const char* key) const {
        return profile::readFile(h.configFile(), "OPTIONS", key, "<missing>");
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    QtLocalText localText;
    test::TelvaroHarness h;
    std::unique_ptr<MainWindow> window;
};

QString textOf(const QWidget* widget) {
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        return frame->title();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    return qobject_cast<const QPlainTextEdit*>(widget)->toPlainText();
}

TEST_F(MainWindowTest, ShowsEveryControlWhereTheFormPlacesIt) {
    struct Control {
        const char* name;
        const char* kind;
        const char* parent;
        const char* text;
        int left, top, width, height; // twips
    };
    const Control controls[] = {
        {"Frame1", "QGroupBox", "Form1", "Options", 105, 150, 10125, 1545},
        {"Label2", "QLabel", "Frame1", "Your callsign:", 255, 315, 1830, 210},
        {"TBCallsign", "QLineEdit", "Frame1", "", 1320, 270, 1230, 300},
        {"CBHelpCallsign", "QPushButton", "Frame1", "?", 2520, 270, 315, 300},
        {"Label4", "QLabel", "Frame1", "Your locator/grid square:", 3135, 300, 1875, 210},
        {"TBLocator", "QLineEdit", "Frame1", "", 4950, 255, 1200, 300},
        {"Command2", "QPushButton", "Frame1", "?", 6150, 255, 315, 300},
        {"Label1", "QLabel", "Frame1", "Location of map65_rx.log :", 225, 780, 1965, 195},
        {"TBRxLog", "QLineEdit", "Frame1", "", 2265, 765, 7155, 285},
        {"CBFicWsjtX", "QPushButton", "Frame1", "", 9525, 735, 330, 315},
        {"CBAutoMon", "QCheckBox", "Frame1", "Start monitoring on program startup", 210, 1140, 2895,
         300},
        {"CBTrace", "QCheckBox", "Frame1", "Write tracefile", 8055, 1155, 1305, 330},
        {"LViewTrace", "QLabel", "Frame1", "View it", 9420, 1215, 510, 195},
        {"CStart", "QPushButton", "Form1", "&Start monitoring", 4050, 1815, 2055, 495},
        {"Label5", "QLabel", "Form1", "Raw messages received", 45, 2175, 5340, 510},
        {"TBLog", "QPlainTextEdit", "Form1", "", 45, 2415, 10260, 2100},
        {"Label9", "QLabel", "Form1", "DX spots sent to SPOTS.EXAMPLE.ORG", 60, 4635, 2535, 225},
        {"TBSpots", "QPlainTextEdit", "Form1", "", 45, 4890, 10215, 2925},
    };
    open();
    EXPECT_EQ(window->objectName(), "Form1");
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        const auto* widget = get<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(c.kind));
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        EXPECT_EQ(textOf(widget), c.text);
        EXPECT_EQ(widget->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
    }
    EXPECT_FALSE(check("CBAutoMon")->isChecked());
    EXPECT_FALSE(check("CBTrace")->isChecked());
}

TEST_F(MainWindowTest, PanesAndPathBoxTakeNoTyping) {
    open();
    for (const char* name : {"TBLog", "TBSpots"}) {
        SCOPED_TRACE(name);
        const QPlainTextEdit* p = pane(name);
        EXPECT_TRUE(p->isReadOnly());
        EXPECT_TRUE(p->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(p->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        EXPECT_EQ(p->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(p->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    EXPECT_FALSE(box("TBRxLog")->isEnabled());
    EXPECT_EQ(box("TBRxLog")->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, KeepsItsSizeAndCannotBeMaximized) {
    open();
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->size(), QSize(695, 533));

    const QRect spots = pane("TBSpots")->geometry();
    window->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(695, 533));
    EXPECT_EQ(pane("TBSpots")->geometry(), spots);
}

/** Distinct colours of the opaque pixels. */
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255) {
                colours.insert(image.pixel(x, y));
            }
        }
    }
    return static_cast<int>(colours.size());
}

TEST_F(MainWindowTest, IconsAreSmallSixteenColourPictures) {
    open();
    const QIcon icon = window->windowIcon();
    ASSERT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const int iconColours = colourCount(icon.pixmap(32, 32).toImage());
    EXPECT_GT(iconColours, 2);
    EXPECT_LE(iconColours, 16);

    const QPushButton* chooser = button("CBFicWsjtX");
    ASSERT_EQ(chooser->icon().availableSizes(), QList<QSize>{QSize(18, 18)});
    EXPECT_EQ(chooser->iconSize(), QSize(18, 18));
    const int pictureColours = colourCount(chooser->icon().pixmap(18, 18).toImage());
    EXPECT_GT(pictureColours, 2);
    EXPECT_LE(pictureColours, 16);
}

TEST_F(MainWindowTest, UsesTheClassicFontsOrTheirNearestInstalledKin) {
    open();
    EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 8.25);
    EXPECT_EQ(get<QLabel>("Label2")->font(), window->font());

    const QFont start = button("CStart")->font();
    EXPECT_TRUE(start.bold());
    EXPECT_EQ(start.family(), window->font().family());
    EXPECT_DOUBLE_EQ(start.pointSizeF(), 8.25);

    const QLabel* link = get<QLabel>("LViewTrace");
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    for (const char* name : {"TBLog", "TBSpots"}) {
        SCOPED_TRACE(name);
        const QFontMetrics metrics(pane(name)->font());
        EXPECT_EQ(metrics.horizontalAdvance("iiiiii"), metrics.horizontalAdvance("MMMMMM"));
        EXPECT_DOUBLE_EQ(pane(name)->font().pointSizeF(), 8.25);
    }
}

TEST_F(MainWindowTest, ShowsWhatStartUpLoadedAndStarted) {
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    open();
    EXPECT_EQ(window->windowTitle(), "Telvaro - V 1.3.0");
    EXPECT_EQ(box("TBCallsign")->text(), "DL1XYZ");
    EXPECT_EQ(box("TBLocator")->text(), "JO62QM");
    EXPECT_FALSE(box("TBCallsign")->isEnabled());
    EXPECT_FALSE(box("TBLocator")->isEnabled());
    EXPECT_EQ(box("TBRxLog")->text(), QString::fromStdString(h.logFile()));
    EXPECT_TRUE(check("CBAutoMon")->isChecked());
    EXPECT_TRUE(check("CBTrace")->isChecked());
    EXPECT_EQ(button("CStart")->text(), "&Stop monitoring");
    EXPECT_EQ(pane("TBSpots")->toPlainText(), QString("\n") + kNoticeLine);
    EXPECT_EQ(focused(), "CBFicWsjtX");
}

TEST_F(MainWindowTest, TypingAndLeavingTheBoxesStoresTheSettings) {
    open();
    ASSERT_EQ(focused(), "TBCallsign");
    QTest::keyClicks(box("TBCallsign"), "dl1abc");
    EXPECT_EQ(h.form().TBCallsign.text(), "dl1abc");
    EXPECT_EQ(setting("MyStationId"), "");

    QTest::keyClick(box("TBCallsign"), Qt::Key_Tab);
    EXPECT_EQ(focused(), "TBLocator");
    EXPECT_EQ(box("TBCallsign")->text(), "DL1ABC");
    EXPECT_EQ(setting("MyStationId"), "DL1ABC");

    QTest::keyClicks(box("TBLocator"), "jo62qm");
    click(button("CBHelpCallsign")); // leaving by mouse counts as well
    EXPECT_EQ(box("TBLocator")->text(), "JO62QM");
    EXPECT_EQ(setting("MyLocator"), "JO62QM");
}

TEST_F(MainWindowTest, BoxesRefuseCharactersBeyondTheirLimit) {
    struct Case {
        const char* box;
        const char* typed;
        const char* kept;
    };
    open();
    for (const Case& c :
         {Case{"TBCallsign", "DL1ABCDEFG", "DL1ABCDE"}, Case{"TBLocator", "JO62QMX", "JO62QM"}}) {
        SCOPED_TRACE(c.box);
        box(c.box)->setFocus();
        QTest::keyClicks(box(c.box), c.typed);
        EXPECT_EQ(box(c.box)->text(), c.kept);
    }
    EXPECT_EQ(h.form().TBCallsign.text(), "DL1ABCDE");
    EXPECT_EQ(h.form().TBLocator.text(), "JO62QM");
}

/** Types text key by key; QTest::keyClicks knows only ASCII. */
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // A Latin-1 letter's key code is its capital's code point.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    }
}

TEST_F(MainWindowTest, LettersBeyondAsciiCountOnceAndAreUpperCased) {
    open();
    typeText(box("TBCallsign"), QString::fromUtf8("dl1äbcdef"));
    EXPECT_EQ(box("TBCallsign")->text(), QString::fromUtf8("dl1äbcde"));
    EXPECT_EQ(h.form().TBCallsign.text(), "dl1äbcde");

    QTest::keyClick(box("TBCallsign"), Qt::Key_Tab);
    EXPECT_EQ(box("TBCallsign")->text(), QString::fromUtf8("DL1ÄBCDE"));
    EXPECT_EQ(setting("MyStationId"), "DL1ÄBCDE");
}

TEST_F(MainWindowTest, StoredCallsignIsCutWhereTheBoxCutsTyping) {
    open("[OPTIONS]\nMyStationId=DL1ÄBCDEXY\n");
    EXPECT_EQ(box("TBCallsign")->text(), QString::fromUtf8("DL1ÄBCDE"));
    EXPECT_EQ(h.form().TBCallsign.text(), "DL1ÄBCDE");
}

TEST_F(MainWindowTest, StartWithABadCallsignOnlyShowsTheMessage) {
    open();
    QTest::keyClicks(box("TBCallsign"), "AB");
    box("TBLocator")->setFocus();
    QTest::keyClicks(box("TBLocator"), "JO62QM");
    click(button("CStart"));

    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kBadCallsignMessage});
    EXPECT_EQ(button("CStart")->text(), "&Start monitoring");
    EXPECT_TRUE(box("TBCallsign")->isEnabled());
    EXPECT_TRUE(box("TBLocator")->isEnabled());
    EXPECT_TRUE(pane("TBSpots")->toPlainText().isEmpty());
    EXPECT_FALSE(h.form().Timer1.enabled());
}

TEST_F(MainWindowTest, StartAndStopLockAndUnlockTheIdentityBoxes) {
    open();
    QTest::keyClicks(box("TBCallsign"), "DL1ABC");
    box("TBLocator")->setFocus();
    QTest::keyClicks(box("TBLocator"), "JO62QM");
    click(button("CStart"));
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(button("CStart")->text(), "&Stop monitoring");
    EXPECT_FALSE(box("TBCallsign")->isEnabled());
    EXPECT_FALSE(box("TBLocator")->isEnabled());
    EXPECT_TRUE(h.form().Timer1.enabled());

    click(button("CStart"));
    EXPECT_EQ(button("CStart")->text(), "&Start monitoring");
    EXPECT_TRUE(box("TBCallsign")->isEnabled());
    EXPECT_FALSE(h.form().Timer1.enabled());
}

TEST_F(MainWindowTest, FileChooserConfirmedStoresThePathAndCancelledChangesNothing) {
    open();
    h.dialogs.chosenFile = h.logFile();
    click(button("CBFicWsjtX"));
    ASSERT_EQ(h.dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(h.dialogs.fileRequests[0].initialFolder, h.dir.path().string());
    EXPECT_EQ(h.dialogs.fileRequests[0].filterDescription, "Log files (*.log)");
    EXPECT_EQ(box("TBRxLog")->text(), QString::fromStdString(h.logFile()));
    EXPECT_EQ(setting("RxLog"), h.logFile());

    test::writeFile(h.logFile(), "");
    h.dialogs.chosenFile.reset();
    click(button("CBFicWsjtX"));
    ASSERT_EQ(h.dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(h.dialogs.fileRequests[1].initialFolder, h.dir.path().string());
    EXPECT_EQ(box("TBRxLog")->text(), QString::fromStdString(h.logFile()));
    EXPECT_EQ(setting("RxLog"), h.logFile());
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderAndWrapsAround) {
    open();
    std::vector<QString> visited{focused()};
    for (std::size_t i = 0; i < std::size(kTabOrder); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(focused());
    }
    std::vector<QString> expected(std::begin(kTabOrder), std::end(kTabOrder));
    expected.push_back(kTabOrder[0]);
    EXPECT_EQ(visited, expected);
}

TEST_F(MainWindowTest, WhileMonitoringTabSkipsTheLockedBoxes) {
    h.writeAutoStartConfig();
    open();
    std::vector<QString> visited{focused()};
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(focused());
    }
    const std::vector<QString> expected{"CBFicWsjtX", "CBAutoMon",      "CBTrace",
                                        "CStart",     "CBHelpCallsign", "Command2",
                                        "TBSpots",    "TBLog",          "CBFicWsjtX"};
    EXPECT_EQ(visited, expected);
}

TEST_F(MainWindowTest, HelpButtonsAndTheViewItLink) {
    open();
    click(button("CBHelpCallsign"));
    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kCallsignHelp});

    h.dialogs.yes = false;
    click(button("Command2"));
    EXPECT_EQ(h.dialogs.questions, std::vector<std::string>{kLocatorHelp});
    EXPECT_TRUE(h.shell.urls.empty());
    h.dialogs.yes = true;
    click(button("Command2"));
    EXPECT_EQ(h.shell.urls,
              std::vector<std::string>{"https://spots.example.org/callbook/gmap.php"});

    // Through the window, the way a real click arrives, so the label must pick it up itself.
    const QLabel* link = get<QLabel>("LViewTrace");
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      link->mapTo(window.get(), link->rect().center()));
    EXPECT_EQ(h.shell.folders, std::vector<std::string>{h.dataFolder()});
}

TEST_F(MainWindowTest, CheckBoxClicksStoreTheChoices) {
    open();
    click(check("CBAutoMon"));
    EXPECT_TRUE(h.form().CBAutoMon.checked());
    EXPECT_EQ(setting("MonitorOnStarup"), "1");
    click(check("CBAutoMon"));
    EXPECT_EQ(setting("MonitorOnStarup"), "0");

    click(check("CBTrace"));
    EXPECT_EQ(setting("Trace"), "1");
    EXPECT_NE(test::readFile(h.traceFile()).find("Telvaro - V 1.3.0"), std::string::npos);
}

TEST_F(MainWindowTest, ModelChangesShowAtOnce) {
    open();
    Form& form = h.form();
    form.Caption.setText("Telvaro - busy");
    form.TBRxLog.setText("/data/map65_rx.log");
    form.CBTrace.setChecked(true);
    form.CStart.setCaption("&Stop monitoring");
    EXPECT_EQ(window->windowTitle(), "Telvaro - busy");
    EXPECT_EQ(box("TBRxLog")->text(), "/data/map65_rx.log");
    EXPECT_TRUE(check("CBTrace")->isChecked());
    EXPECT_EQ(button("CStart")->text(), "&Stop monitoring");

    form.TBSpots.setText("\r\nab\r\ncd");
    form.TBSpots.setCaret(4);
    EXPECT_EQ(pane("TBSpots")->toPlainText(), "\nab\ncd");
    EXPECT_EQ(pane("TBSpots")->textCursor().position(), 3);
}

TEST_F(MainWindowTest, PanesShowEveryLineAndScrollToTheNewest) {
    open();
    QString expected;
    for (int i = 0; i < 60; ++i) {
        const std::string line =
            "1296.070  -12  0.2  45 -21 0712  CQ DL1ABC JO61 " + std::to_string(i);
        appendPaneLine(h.form().TBLog, line);
        expected += "\n" + QString::fromStdString(line);
    }
    appendToLastLine(h.form().TBLog, " (T<15)");
    expected += " (T<15)";

    QPlainTextEdit* log = pane("TBLog");
    EXPECT_EQ(log->toPlainText(), expected);
    EXPECT_EQ(log->textCursor().position(), expected.size());
    QApplication::processEvents();
    EXPECT_GT(log->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect()));

    // A pane that grew too long starts afresh with its newest entry.
    appendPaneLine(h.form().TBLog, std::string(kPaneLimit, 'x'));
    appendPaneLine(h.form().TBLog, "fresh");
    EXPECT_EQ(log->toPlainText(), "\nfresh");
}

} // namespace
} // namespace telvaro
