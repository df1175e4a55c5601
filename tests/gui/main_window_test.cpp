// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/monitoring_control.h"
#include "app/window_actions.h"
#include "form/panes.h"
#include "gui/window_fonts.h"
#include "main_window_fixture.h"
#include "map65_lines.h"
#include "support/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace telvaro {
namespace {

const char* const kTabOrder[] = {"TBCallsign", "TBLocator", "CBFicWsjtX",     "CBAutoMon",
                                 "CBTrace",    "CStart",    "CBHelpCallsign", "Command2",
                                 "TBSpots",    "TBLog"};

using MainWindowTest = test::MainWindowFixture;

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

struct Control {
    const char* name;
    const char* kind;
    const char* parent;
    const char* text;
    int left, top, width, height; // twips
};

const Control kControls[] = {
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

QRect placeInPixels(const Control& c) {
    return {c.left / 15, c.top / 15, c.width / 15, c.height / 15};
}

TEST_F(MainWindowTest, ShowsEveryControlWhereTheFormPlacesIt) {
    open();
    EXPECT_EQ(window->objectName(), "Form1");
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        const auto* widget = get<QWidget>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(c.kind));
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        EXPECT_EQ(textOf(widget), c.text);
        QRect place = placeInPixels(c);
        if (std::string_view(c.name) == "Label9") {
            // The host's name is longer than the form's label: the label
            // takes the room its text needs, towards the pane's right edge.
            const QFontMetricsF metrics(widget->font());
            place.setWidth(
                std::max(place.width(), qCeil(metrics.horizontalAdvance(QString(c.text)))));
        }
        EXPECT_EQ(widget->geometry(), place);
    }
    EXPECT_FALSE(check("CBAutoMon")->isChecked());
    EXPECT_FALSE(check("CBTrace")->isChecked());
}

TEST_F(MainWindowTest, PanesAndPathBoxTakeNoTyping) {
    open();
    h.form().TBLog.appendLine("1296.070  -12  0.2  45 -21 0712  CQ DL1ABC JO61");
    for (const char* name : {"TBLog", "TBSpots"}) {
        SCOPED_TRACE(name);
        QPlainTextEdit* p = pane(name);
        const QString before = p->toPlainText();
        p->setFocus();
        QTest::keyClicks(p, "typed");
        QTest::keyClick(p, Qt::Key_Backspace);
        QTest::keyClick(p, Qt::Key_Return);
        EXPECT_EQ(p->toPlainText(), before);
        EXPECT_EQ(p->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(p->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    // Selecting and copying work as in any read-only text.
    QTest::keyClick(pane("TBLog"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane("TBLog"), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), pane("TBLog")->toPlainText());

    QTest::keyClicks(box("TBRxLog"), "typed");
    EXPECT_EQ(box("TBRxLog")->text(), "");
    EXPECT_FALSE(box("TBRxLog")->isEnabled());
}

TEST_F(MainWindowTest, OpensAtTheFormsSizeWithTheStatusLineBelowAndCannotBeMaximized) {
    open();
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    const QWidget* status = get<QWidget>("statusLine");
    const QRect line = status->geometry();
    EXPECT_EQ(window->width(), 695);
    EXPECT_EQ(line.top(), 533);
    EXPECT_GE(line.height(), 2 * QFontMetrics(window->font()).height());
    EXPECT_LT(line.bottom(), window->height());
    EXPECT_GE(line.bottom(), window->height() - 5);
    EXPECT_EQ(window->size(), window->sizeHint());
    EXPECT_EQ(window->minimumWidth(), 695);
    EXPECT_LT(window->minimumHeight(), window->height());

    window->resize(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), window->minimumSize());
}

/**
 * 1920x1080 at twice the scale is 960x540 pixels as the window counts them;
 * a title bar takes some of that. ctest runs this at scale 1 and again with
 * QT_SCALE_FACTOR=2.
 */
TEST_F(MainWindowTest, SmallestWindowFitsA1920x1080ScreenAtTwiceTheScaleWithTheStatusLineWhole) {
    open();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_DOUBLE_EQ(window->devicePixelRatioF(),
                         qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    constexpr int kTitleBar = 40;
    window->resize(window->minimumSize());
    QApplication::processEvents();
    const QSize frame = window->frameGeometry().size();
    EXPECT_LE(frame.width(), 960);
    EXPECT_LE(frame.height() + kTitleBar, 540) << frame.height();

    // Every control is inside the window, the panes keep a few lines, and
    // the status line stands whole below them.
    const QRect inside = window->rect();
    for (const Control& c : kControls) {
        const QWidget* control = get<QWidget>(c.name);
        EXPECT_TRUE(
            inside.contains(QRect(control->mapTo(window.get(), QPoint(0, 0)), control->size())))
            << c.name;
    }
    for (const char* name : {"TBLog", "TBSpots"}) {
        EXPECT_GE(pane(name)->viewport()->height(), 3 * pane(name)->fontMetrics().lineSpacing())
            << name;
    }
    const QRect line = get<QWidget>("statusLine")->geometry();
    EXPECT_TRUE(inside.contains(line));
    EXPECT_GE(line.top(), pane("TBSpots")->geometry().bottom());
    for (const char* name : {"log", "look", "reports", "send"}) {
        EXPECT_TRUE(statusField(name)->toolTip().isEmpty())
            << name << " cut: " << statusField(name)->toolTip().toStdString();
    }
}

TEST_F(MainWindowTest, CtrlPlusMinusAndZeroZoomThePanesFont) {
    open();
    window->resize(window->minimumSize());
    const auto points = [this] { return pane("TBLog")->font().pointSizeF(); };
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(points(), 9.25);
    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(points(), 10.25);
    EXPECT_EQ(pane("TBSpots")->font(), pane("TBLog")->font());
    // The panes still show a few lines of the larger font.
    EXPECT_GE(pane("TBLog")->viewport()->height(), 3 * pane("TBLog")->fontMetrics().lineSpacing());

    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(points(), 9.25);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(points(), 8.25);
    for (int key = 0; key < 30; ++key) {
        QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    }
    EXPECT_DOUBLE_EQ(points(), 6.25); // still readable
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(points(), 8.25);
    // The window's own font does not zoom.
    EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 8.25);
}

TEST_F(MainWindowTest, ViewItIsDrawnInThePalettesLinkColourReadableOnADarkPalette) {
    const QPalette before = QApplication::palette();
    const QString beforeStyle = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    QApplication::setPalette(dark);
    open();
    QLabel* link = get<QLabel>("LViewTrace");
    const QImage drawn = link->grab().toImage();
    // The text's pixels: those farthest from the background.
    const QColor background = dark.color(QPalette::Window);
    QColor text = background;
    int farthest = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            const int distance = std::abs(c.red() - background.red()) +
                                 std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            if (distance > farthest) {
                farthest = distance;
                text = c;
            }
        }
    }
    EXPECT_EQ(text, dark.color(QPalette::Link));
    // Pure blue on this background would be a fifth as bright: hard to read.
    EXPECT_GT(text.lightness(), background.lightness() + 60);
    QApplication::setPalette(before);
    QApplication::setStyle(beforeStyle);
}

TEST_F(MainWindowTest, TheRawPaneSaysInWhatOrderItsLinesStand) {
    test::writeFile(h.logFile(), "");
    h.writeAutoStartConfig();
    open();
    h.timers.advance(15000);
    test::appendFile(h.logFile(),
                     test::map65LogLine("CQ AA1A JO61") + test::map65LogLine("CQ BB2B JO61"));
    h.timers.advance(15000);
    test::appendFile(h.logFile(), test::map65LogLine("CQ CC3C JO61"));
    h.timers.advance(15000);
    const QString shown = pane("TBLog")->toPlainText();
    ASSERT_LT(shown.indexOf("BB2B"), shown.indexOf("AA1A"));
    ASSERT_LT(shown.indexOf("AA1A"), shown.indexOf("CC3C"));
    EXPECT_EQ(pane("TBLog")->toolTip(),
              "The lines taken up from the receive log: each look adds its "
              "new lines at the bottom, the newest of them first");
}

TEST_F(MainWindowTest, ComesBackWhereItWasClosedWhenAScreenStillShowsThatPlace) {
    open();
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    const QRect closedAt(QPoint(37, 21), window->minimumSize() + QSize(40, 30));
    window->setGeometry(closedAt);
    QApplication::processEvents();
    window->close();
    window.reset();
    h.kill();

    h.start();
    window = std::make_unique<MainWindow>(h.app());
    window->placeAsKept();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), closedAt);
    // The panes' zoom comes back with it.
    EXPECT_DOUBLE_EQ(pane("TBLog")->font().pointSizeF(), 10.25);
    EXPECT_DOUBLE_EQ(pane("TBSpots")->font().pointSizeF(), 10.25);
    const QRect defaultPlace = [&] {
        MainWindow fresh(h.app());
        fresh.show();
        QApplication::processEvents();
        return fresh.geometry();
    }();
    window.reset();
    h.kill();

    // A place on a screen no longer there: the window opens where it would anyway.
    std::string state = test::readFile(h.stateFile());
    const std::size_t line = state.find("window ");
    ASSERT_NE(line, std::string::npos);
    state.replace(line, state.find('\n', line) - line, "window 5000 4000 700 600");
    test::writeFile(h.stateFile(), state);
    h.start();
    window = std::make_unique<MainWindow>(h.app());
    window->placeAsKept();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), defaultPlace);
}

TEST_F(MainWindowTest, ExtraRoomGoesToTheLowerPaneAndTheOptionsStayPut) {
    open();
    std::map<std::string, QRect> before;
    for (const Control& c : kControls) {
        before[c.name] = get<QWidget>(c.name)->geometry();
    }
    const QRect line = get<QWidget>("statusLine")->geometry();
    const std::set<std::string> growing{"TBLog", "Label9", "TBSpots"};

    window->resize(window->size() + QSize(200, 101));
    QApplication::processEvents();
    const auto now = [this](const char* name) { return get<QWidget>(name)->geometry(); };
    // The stations' table and the map need the room more than the raw lines.
    EXPECT_EQ(now("TBLog"), before["TBLog"].adjusted(0, 0, 200, 0));
    EXPECT_EQ(now("Label9"), before["Label9"]);
    EXPECT_EQ(now("TBSpots"), before["TBSpots"].adjusted(0, 0, 200, 101));
    EXPECT_EQ(get<QWidget>("statusLine")->geometry(), line.adjusted(0, 101, 200, 101));
    for (const Control& c : kControls) {
        if (!growing.contains(c.name)) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(now(c.name), before[c.name]);
        }
    }
}

/** Drags the handle between the panes by dy pixels, as the mouse does. */
void dragSplitter(QWidget* handle, int dy) {
    const QPoint from = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // Qt Test's moves carry no button; a real drag's do.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy)),
                     QPointF(handle->mapTo(handle->window(), from + QPoint(0, dy))),
                     QPointF(handle->mapToGlobal(from + QPoint(0, dy))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, dy));
}

TEST_F(MainWindowTest, TheHandleBetweenThePanesSharesTheirRoomAndIsKeptWithTheWindow) {
    open();
    const auto now = [this](const char* name) { return get<QWidget>(name)->geometry(); };
    const QRect raw = now("TBLog");
    const QRect spots = now("TBSpots");
    QWidget* handle = get<QWidget>("paneSplitter");
    ASSERT_NE(handle, nullptr);
    // It fills the gap between the raw pane and the label below, up to the tabs.
    EXPECT_EQ(handle->geometry().top(), raw.bottom() + 1);
    EXPECT_EQ(handle->geometry().bottom(), now("Label9").top() - 1);
    EXPECT_EQ(handle->geometry().right(), now("viewTabs").left() - 1);
    EXPECT_EQ(handle->cursor().shape(), Qt::SplitVCursor);

    dragSplitter(handle, -60);
    EXPECT_EQ(now("TBLog"), raw.adjusted(0, 0, 0, -60));
    EXPECT_EQ(now("TBSpots"), spots.adjusted(0, -60, 0, 0));
    EXPECT_EQ(now("Label9").top(), now("TBLog").bottom() + 1 + handle->height());
    // Neither pane goes below a few lines.
    dragSplitter(get<QWidget>("paneSplitter"), 2000);
    EXPECT_GE(pane("TBSpots")->viewport()->height(),
              3 * pane("TBSpots")->fontMetrics().lineSpacing());
    EXPECT_EQ(now("TBSpots").bottom(), spots.bottom());
    dragSplitter(get<QWidget>("paneSplitter"), -2000);
    EXPECT_GE(pane("TBLog")->viewport()->height(), 3 * pane("TBLog")->fontMetrics().lineSpacing());
    EXPECT_EQ(now("TBLog").top(), raw.top());

    // The raw pane keeps the height it was given as the window grows.
    QTest::mouseDClick(handle, Qt::LeftButton);
    EXPECT_EQ(now("TBLog"), raw);
    dragSplitter(handle, 40);
    window->resize(window->size() + QSize(0, 120));
    QApplication::processEvents();
    EXPECT_EQ(now("TBLog"), raw.adjusted(0, 0, 0, 40));
    EXPECT_EQ(now("TBSpots"), spots.adjusted(0, 40, 0, 120));

    // Closed and opened again, the window and the boundary are where they were.
    const QRect place = window->geometry();
    window->close();
    window.reset();
    h.kill();
    const std::string state = test::readFile(h.stateFile());
    EXPECT_NE(state.find("\nwindow "), std::string::npos) << state;
    h.start();
    window = std::make_unique<MainWindow>(h.app());
    window->placeAsKept();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), place);
    EXPECT_EQ(now("TBLog"), raw.adjusted(0, 0, 0, 40));
    EXPECT_EQ(now("TBSpots"), spots.adjusted(0, 40, 0, 120));
    window->close();
    window.reset();
    h.kill();

    // A state file of an older Telvaro keeps no boundary: the form's own stands.
    std::string older = test::readFile(h.stateFile());
    const std::size_t line = older.find("\nwindow ") + 1;
    const std::size_t end = older.find('\n', line);
    older.erase(older.rfind(' ', end), end - older.rfind(' ', end));
    test::writeFile(h.stateFile(), older);
    h.start();
    window = std::make_unique<MainWindow>(h.app());
    window->placeAsKept();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), place);
    EXPECT_EQ(now("TBLog"), raw);
    EXPECT_EQ(now("TBSpots"), spots.adjusted(0, 0, 0, 120));
}

TEST_F(MainWindowTest, BelowItsDefaultSizeBothPanesGiveUpRoomInProportion) {
    open();
    const int raw = pane("TBLog")->height();
    const int spots = pane("TBSpots")->height();
    window->resize(window->width(), window->height() - 67);
    QApplication::processEvents();
    // 140 and 195 pixels give up 28 and 39 of the 67.
    EXPECT_EQ(pane("TBLog")->height(), raw - 28);
    EXPECT_EQ(pane("TBSpots")->height(), spots - 39);
}

TEST_F(MainWindowTest, EveryControlExplainsItselfInATooltip) {
    open();
    for (const char* name : kTabOrder) {
        EXPECT_FALSE(get<QWidget>(name)->toolTip().isEmpty()) << name;
    }
    EXPECT_FALSE(get<QWidget>("TBRxLog")->toolTip().isEmpty());
    EXPECT_FALSE(get<QWidget>("LViewTrace")->toolTip().isEmpty());
}

TEST_F(MainWindowTest, ALongSpotHostShowsInFullOrElidedWithItsNameAsTooltip) {
    h.spotHost = "spots-for-region-one.collection-service.example.org";
    open();
    auto* label = get<QLabel>("Label9");
    const QString full = "DX spots sent to SPOTS-FOR-REGION-ONE.COLLECTION-SERVICE.EXAMPLE.ORG";
    EXPECT_EQ(label->text(), full);
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(full));
    EXPECT_LE(label->geometry().right(), pane("TBSpots")->geometry().right());
    EXPECT_TRUE(label->toolTip().isEmpty());
}

TEST_F(MainWindowTest, AHostTooLongForThePaneIsElidedUntilTheWindowGrows) {
    h.spotHost = std::string(100, 'x') + ".example.org";
    open();
    auto* label = get<QLabel>("Label9");
    const QString full = "DX spots sent to " + QString(100, 'X') + ".EXAMPLE.ORG";
    ASSERT_GT(QFontMetrics(label->font()).horizontalAdvance(full), pane("TBSpots")->width());
    EXPECT_NE(label->text(), full);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(label->toolTip(), full);
    // It ends short of the tabs beside it, which end at the pane's right edge.
    const QRect tabs = get<QWidget>("viewTabs")->geometry();
    EXPECT_LT(label->geometry().right(), tabs.left());
    EXPECT_GT(label->geometry().right(), tabs.left() - 10);
    EXPECT_EQ(tabs.right(), pane("TBSpots")->geometry().right());

    window->resize(window->size() + QSize(400, 0));
    QApplication::processEvents();
    EXPECT_EQ(label->text(), full);
    EXPECT_TRUE(label->toolTip().isEmpty());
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

    EXPECT_EQ(window->font().families(),
              windowFont(kNativeFontRules, QApplication::font()).families());

    // The two controls that name "MS Sans Serif" ask for it themselves.
    const QStringList named = msSansSerifFont(kNativeFontRules, QApplication::font()).families();
    const QFont start = button("CStart")->font();
    EXPECT_TRUE(start.bold());
    EXPECT_EQ(start.families(), named);
    EXPECT_DOUBLE_EQ(start.pointSizeF(), 8.25);

    const QLabel* link = get<QLabel>("LViewTrace");
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->font().families(), named);
    EXPECT_DOUBLE_EQ(link->font().pointSizeF(), 8.25);
    EXPECT_EQ(link->foregroundRole(), QPalette::Link);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    for (const char* name : {"TBLog", "TBSpots"}) {
        SCOPED_TRACE(name);
        const QFontMetrics metrics(pane(name)->font());
        EXPECT_EQ(metrics.horizontalAdvance("iiiiii"), metrics.horizontalAdvance("MMMMMM"));
        EXPECT_DOUBLE_EQ(pane(name)->font().pointSizeF(), 8.25);
    }
}

/**
 * Whether anything of the widget would be drawn beyond its right edge (or,
 * for a label, below it) if it had the room: it is drawn larger, and the
 * added strip must stay blank.
 */
bool drawsBeyondItsEdge(QWidget* widget) {
    const QSize size = widget->size();
    const int taller = qobject_cast<QLabel*>(widget) ? 20 : 0;
    widget->resize(size + QSize(100, taller));
    const QImage drawn = widget->grab().toImage();
    widget->resize(size);
    const QRgb blank = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
    // In the picture's own pixels, which at a higher scale are smaller.
    const QSize edge = size * drawn.devicePixelRatio();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if ((x >= edge.width() || y >= edge.height()) && drawn.pixel(x, y) != blank) {
                return true;
            }
        }
    }
    return false;
}

/** The captions that the window cuts: labels and check boxes drawn, buttons measured. */
std::vector<std::string> cutCaptions(QWidget& window) {
    std::vector<std::string> cut;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const std::string name = widget->objectName().toStdString();
        if (name.starts_with("status") || name.starts_with("qt_")) {
            continue; // the status line shortens its texts by design
        }
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget)) {
            if (drawsBeyondItsEdge(widget)) {
                cut.push_back(name);
            }
        } else if (const auto* b = qobject_cast<QPushButton*>(widget)) {
            const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
            if (text.width() + 2 * margin > b->width() || text.height() > b->height()) {
                cut.push_back(name);
            }
        }
    }
    return cut;
}

TEST_F(MainWindowTest, EveryCaptionFitsItsControlAlsoInAFallbackFont) {
    open();
    EXPECT_EQ(cutCaptions(*window), std::vector<std::string>{}) << "as opened";
    const QFont designed = window->font();

    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Mono"}) {
        SCOPED_TRACE(family);
        QFont fallback;
        fallback.setFamilies({family});
        fallback.setPointSizeF(8.25);
        ASSERT_EQ(QFontInfo(fallback).family(), family) << "the test needs this font installed";
        window->setFont(fallback);
        ASSERT_NE(cutCaptions(*window), std::vector<std::string>{})
            << "the font is no wider than the window's own, so it proves nothing";

        window->setCaptionFont(fallback);
        window->resize(window->sizeHint()); // the default size in this font
        EXPECT_EQ(cutCaptions(*window), std::vector<std::string>{});
        EXPECT_EQ(QFontInfo(window->font()).family(), family);
        EXPECT_LT(window->font().pointSizeF(), 8.25);
        for (const Control& c : kControls) {
            if (std::string_view(c.name) != "Label9") {
                EXPECT_EQ(get<QWidget>(c.name)->geometry(), placeInPixels(c)) << c.name;
            }
        }
    }
    window->setCaptionFont(designed);
    EXPECT_DOUBLE_EQ(window->font().pointSizeF(), 8.25);
}

/** The extent of the pixels of a picture drawn in a colour near ink, leaving out its frame. */
QRect inked(const QImage& image, const QColor& ink) {
    const int kEdge = qCeil(4 * image.devicePixelRatio());
    QRect extent;
    for (int y = kEdge; y < image.height() - kEdge; ++y) {
        for (int x = kEdge; x < image.width() - kEdge; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                    std::abs(c.blue() - ink.blue()) <
                90) {
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

/**
 * Whether the button draws its caption cut: the caption it draws at its
 * size is smaller than the one it draws with room to spare.
 */
bool drawsItsCaptionCut(QPushButton* button) {
    // Without the focus frame some styles draw around the caption.
    button->clearFocus();
    const QColor ink = button->palette().color(QPalette::ButtonText);
    const QRect drawn = inked(button->grab().toImage(), ink);
    const QSize size = button->size();
    button->resize(size + QSize(100, 20));
    const QRect roomy = inked(button->grab().toImage(), ink);
    button->resize(size);
    return drawn.isEmpty() || drawn.width() + 1 < roomy.width() ||
           drawn.height() + 1 < roomy.height();
}

/** Under the desktop's own style ("platform") or one the operator picked. */
class StartButtonTest : public test::MainWindowFixture,
                        public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        m_style = QApplication::style()->name();
        if (std::string_view(GetParam()) != "platform") {
            QApplication::setStyle(QStyleFactory::create(GetParam()));
        }
    }
    void TearDown() override { QApplication::setStyle(m_style); }

private:
    QString m_style;
};

TEST_P(StartButtonTest, ShowsItsCaptionWholeInEveryStateAndFontGrowingNotShrinking) {
    // Monitoring a log not there yet: "Stop monitoring", on amber.
    h.writeAutoStartConfig();
    open();
    QPushButton* start = button("CStart");
    const QRect formPlace = placeInPixels(kControls[13]);
    ASSERT_STREQ(kControls[13].name, "CStart");
    // A wider face at the size a desktop that draws its fonts at 120 dots
    // per inch gives 8.25 points: the caption needs more than the form's room.
    QFont wide(QStringLiteral("DejaVu Sans"));
    wide.setBold(true);
    wide.setPointSizeF(8.25 * 120 / 96);
    ASSERT_EQ(QFontInfo(wide).family(), "DejaVu Sans") << "the test needs this font installed";

    for (const bool widerFont : {false, true}) {
        SCOPED_TRACE(widerFont ? "in a wider font" : "in the window's font");
        if (widerFont) {
            start->setFont(wide);
        }
        ASSERT_EQ(start->text(), "&Stop monitoring");
        EXPECT_FALSE(start->styleSheet().isEmpty()) << "not coloured";
        EXPECT_FALSE(drawsItsCaptionCut(start)) << "Stop, on amber";
        click(start);
        ASSERT_EQ(start->text(), "&Start monitoring");
        EXPECT_FALSE(drawsItsCaptionCut(start)) << "Start";
        // Never smaller than the form draws it, and centred where it stands;
        // the text keeps its size.
        EXPECT_TRUE(start->geometry().contains(formPlace));
        EXPECT_LE(std::abs(start->geometry().center().x() - formPlace.center().x()), 1);
        EXPECT_DOUBLE_EQ(start->font().pointSizeF(), widerFont ? wide.pointSizeF() : 8.25);
        EXPECT_TRUE(start->font().bold());
        if (widerFont) {
            // The longer caption took more room than the form gives.
            EXPECT_GT(start->width(), formPlace.width());
        }
        click(start);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, StartButtonTest, testing::Values("platform", "Fusion", "Windows"));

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
    EXPECT_EQ(pane("TBSpots")->toPlainText(),
              QString("\n") +
                  "Please notice that Telvaro only sends spots for CQ and QRZ messages.");
    EXPECT_EQ(focused(), "CBFicWsjtX");
}

TEST_F(MainWindowTest, TypingAndLeavingTheBoxesStoresTheSettings) {
    open();
    ASSERT_EQ(focused(), "TBCallsign");
    QTest::keyClicks(box("TBCallsign"), "dl1abc");
    EXPECT_EQ(h.form().TBCallsign.text(), "dl1abc");
    EXPECT_EQ(h.stored(Setting::StationId), "");

    QTest::keyClick(box("TBCallsign"), Qt::Key_Tab);
    EXPECT_EQ(focused(), "TBLocator");
    EXPECT_EQ(box("TBCallsign")->text(), "DL1ABC");
    EXPECT_EQ(h.stored(Setting::StationId), "DL1ABC");

    QTest::keyClicks(box("TBLocator"), "jo62qm");
    click(button("CBHelpCallsign")); // leaving by mouse counts as well
    EXPECT_EQ(box("TBLocator")->text(), "JO62QM");
    EXPECT_EQ(h.stored(Setting::Locator), "JO62QM");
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

struct AccessKeyCase {
    const char* box;
    const char* typed;
    const char* identity; // config.ini lines
    const char* callsign; // stored, and what monitoring starts with
    const char* locator;
};

void PrintTo(const AccessKeyCase& c, std::ostream* os) {
    *os << "Alt+S from " << c.box;
}

class AccessKeyTest : public test::MainWindowFixture,
                      public testing::WithParamInterface<AccessKeyCase> {};

TEST_P(AccessKeyTest, AltSFromABoxLeavesTheBoxFirstThenStarts) {
    const AccessKeyCase& c = GetParam();
    open(std::string("[OPTIONS]\nTrace=1\n") + c.identity + "RxLog=" + h.logFile() + "\n");
    box(c.box)->setFocus();
    QTest::keyClicks(box(c.box), c.typed);
    ASSERT_EQ(focused(), c.box);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return h.form().CStart.caption() == "&Stop monitoring"; }))
        << (h.dialogs.messages.empty() ? "not started" : h.dialogs.messages.front());
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.stored(Setting::StationId), c.callsign);
    EXPECT_EQ(h.stored(Setting::Locator), c.locator);
    const std::string started = "Start monitoring. Callsign=" + std::string(c.callsign) +
                                " Locator=" + c.locator + " RxLog=" + h.logFile();
    EXPECT_NE(test::readFile(h.traceFile()).find(started), std::string::npos) << started;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, AccessKeyTest,
    testing::Values(AccessKeyCase{"TBLocator", "jo62qm", "MyStationId=DL1ABC\nMyLocator=\n",
                                  "DL1ABC", "JO62QM"},
                    AccessKeyCase{"TBCallsign", "dl1xyz", "MyStationId=\nMyLocator=JO62QM\n",
                                  "DL1XYZ", "JO62QM"}),
    [](const testing::TestParamInfo<AccessKeyCase>& info) { return info.param.box; });

TEST_F(MainWindowTest, ABoxLockedWhileItHasTheFocusRunsNoSettingsReaction) {
    open("[OPTIONS]\nTrace=0\nMyStationId=\nMyLocator=JO62QM\nRxLog=" + h.logFile() + "\n");
    // Its leaving would store the callsign, as nothing else here does.
    QTest::keyClicks(box("TBCallsign"), "DL1ABC");
    ASSERT_EQ(focused(), "TBCallsign");
    const std::string settings = test::readFile(h.configFile());

    h.form().CStart.userClick(); // a start that does not come through this window
    EXPECT_EQ(h.form().CStart.caption(), "&Stop monitoring");
    EXPECT_NE(focused(), "TBCallsign");
    EXPECT_EQ(box("TBCallsign")->text(), "DL1ABC");
    EXPECT_EQ(test::readFile(h.configFile()), settings);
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
    EXPECT_EQ(h.stored(Setting::StationId), "DL1ÄBCDE");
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

    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{"You must enter a valid callsign"});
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
    EXPECT_EQ(h.dialogs.fileRequests[0].initialFolder, h.documentsFolder());
    EXPECT_EQ(h.dialogs.fileRequests[0].filterDescription, "Log files (*.log)");
    EXPECT_EQ(box("TBRxLog")->text(), QString::fromStdString(h.logFile()));
    EXPECT_EQ(h.stored(Setting::RxLog), h.logFile());

    test::writeFile(h.logFile(), "");
    h.dialogs.chosenFile.reset();
    click(button("CBFicWsjtX"));
    ASSERT_EQ(h.dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(h.dialogs.fileRequests[1].initialFolder, h.dir.path().string());
    EXPECT_EQ(box("TBRxLog")->text(), QString::fromStdString(h.logFile()));
    EXPECT_EQ(h.stored(Setting::RxLog), h.logFile());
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
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "1");
    click(check("CBAutoMon"));
    EXPECT_EQ(h.stored(Setting::MonitorOnStartup), "0");

    click(check("CBTrace"));
    EXPECT_EQ(h.stored(Setting::Trace), "1");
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

    form.TBSpots.appendLine("ab");
    form.TBSpots.appendLine("cd");
    form.TBSpots.appendToLastLine("e");
    EXPECT_EQ(pane("TBSpots")->toPlainText(), "\nab\ncde");
    EXPECT_EQ(pane("TBSpots")->textCursor().position(), 7);
    form.TBSpots.clear();
    EXPECT_EQ(pane("TBSpots")->toPlainText(), "");
    form.TBSpots.setEnabled(false);
    EXPECT_FALSE(pane("TBSpots")->isEnabled());
}

TEST_F(MainWindowTest, PanesShowEveryLineAndScrollToTheNewest) {
    open();
    QString expected;
    for (int i = 0; i < 60; ++i) {
        const std::string line =
            "1296.070  -12  0.2  45 -21 0712  CQ DL1ABC JO61 " + std::to_string(i);
        h.form().TBLog.appendLine(line);
        expected += "\n" + QString::fromStdString(line);
    }
    h.form().TBLog.appendToLastLine(" (T<15)");
    expected += " (T<15)";

    QPlainTextEdit* log = pane("TBLog");
    EXPECT_EQ(log->toPlainText(), expected);
    EXPECT_EQ(log->textCursor().position(), expected.size());
    QApplication::processEvents();
    EXPECT_GT(log->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect()));

    // A pane that grew too long starts afresh with its newest entry.
    h.form().TBLog.appendLine(std::string(kPaneLimit, 'x'));
    h.form().TBLog.appendLine("fresh");
    EXPECT_EQ(log->toPlainText(), "\nfresh");
}

} // namespace
} // namespace telvaro
