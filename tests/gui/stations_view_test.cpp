// SPDX-License-Identifier: GPL-3.0-or-later
#include "full_disk.h"
#include "gui/station_map.h"
#include "gui/stations_table_model.h"
#include "main_window_fixture.h"
#include "map65_lines.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace telvaro {
namespace {

using test::map65LogLine;
using Column = StationsTableModel::Column;

/**
 * The real window under the offscreen platform, on a program that monitors a
 * log from start-up: what the Stations and Map tabs show of the stations
 * heard.
 */
class StationsViewTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        h.writeAutoStartConfig();
        test::writeFile(h.logFile(), map65LogLine("CQ OLD1 JO61", 950));
        open();
        h.timers.advance(15000); // 10:00:15: the first look notes where the log ends
    }

    /** Appends the lines and lets a look take them up; the window catches up after it. */
    void hear(const std::string& lines) {
        test::appendFile(h.logFile(), lines);
        h.timers.advance(15000);
        // The table catches up, then lays its rows out.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void showTab(int index) {
        auto* tabs = get<QTabBar>("viewTabs");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        QApplication::processEvents();
    }
    QTableView* table() { return get<QTableView>("stationsTable"); }
    QString cell(int row, int column) {
        return table()->model()->index(row, column).data().toString();
    }
    std::vector<QString> callsigns() {
        std::vector<QString> calls;
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            calls.push_back(cell(row, Column::Callsign));
        }
        return calls;
    }
    std::vector<QString> selectedCallsigns() {
        std::vector<QString> calls;
        for (const QModelIndex& row : table()->selectionModel()->selectedRows(Column::Callsign)) {
            calls.push_back(row.data().toString());
        }
        return calls;
    }
    int rowOf(const QString& callsign) {
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            if (cell(row, Column::Callsign) == callsign) {
                return row;
            }
        }
        ADD_FAILURE() << "no row of " << callsign.toStdString();
        return 0;
    }
    void clickHeader(int column) {
        QHeaderView* header = table()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    void selectRowOf(const QString& callsign) { table()->selectRow(rowOf(callsign)); }
    /**
     * Three callers a minute apart: DL1ABC near by at 10:00, W5UN across the
     * Atlantic at 10:01, RA3AQ in between at 10:02; the first report leaves
     * 50 s after its look, the others 26 s after theirs.
     */
    void hearThreeStations() {
        h.random.values = {0.99};
        hear(map65LogLine("CQ DL1ABC JO61", 1000, -23));
        h.timers.advance(45000);
        hear(map65LogLine("CQ W5UN EM13", 1001, -18));
        h.timers.advance(45000);
        hear(map65LogLine("CQ RA3AQ KO85", 1002, -19)); // the look at 10:02:30
    }
};

TEST_F(StationsViewTest, TheTableFollowsTheStationsOnceTheLookHasEnded) {
    showTab(1);
    EXPECT_FALSE(pane("TBSpots")->isVisible());
    EXPECT_TRUE(table()->isVisible());
    test::appendFile(h.logFile(), map65LogLine("CQ DL1ABC JO61", 1000, -23) +
                                      map65LogLine("CQ W5UN EM13", 1000, -18));
    h.timers.advance(15000);
    EXPECT_EQ(h.app().stations().stations().size(), 2u);
    EXPECT_EQ(table()->model()->rowCount(), 0) << "nothing is drawn while the look runs";
    QApplication::processEvents();
    ASSERT_EQ(table()->model()->rowCount(), 2);

    // UTC, callsign, locator, km, bearing, MHz, band, mode, SNR, decodes,
    // report, the Moon's elevation and window.
    EXPECT_EQ(table()->model()->headerData(Column::Km, Qt::Horizontal).toString(), "km");
    EXPECT_EQ(cell(0, Column::LastHeard), "10:00:00");
    EXPECT_EQ(cell(0, Column::Locator).size(), 4);
    EXPECT_EQ(cell(0, Column::MHz), "144.118");
    EXPECT_EQ(cell(0, Column::Mode), "JT65");
    EXPECT_EQ(cell(0, Column::Report), "waiting");

    showTab(0);
    EXPECT_TRUE(pane("TBSpots")->isVisible());
    EXPECT_FALSE(table()->isVisible());

    // From the keyboard, wherever the focus is: Ctrl+PgDown and Ctrl+PgUp, round the tabs.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(table()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(get<QWidget>("stationsMap")->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(pane("TBSpots")->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(get<QWidget>("stationsMap")->isVisible());
    EXPECT_FALSE(pane("TBSpots")->isVisible());
}

/** A decode line of MAP65 3.0 on the given frequency, JT65 or Q65. */
std::string decodeOn(double mhz, int utc, int snr, const std::string& message, bool q65 = false) {
    test::Map65Decode d;
    d.frequencyMHz = mhz;
    d.utc = utc;
    d.snr = snr;
    d.message = message;
    return (q65 ? test::map65LineQ65(d) : test::map65Line30(d)) + "\r\n";
}

TEST_F(StationsViewTest, ALookTakingMinutesAtOnceShowsTheNewestDecodeAsTheLast) {
    showTab(1);
    // Three minutes whose lines one look takes at once, newest first, as after
    // a Stop or a share that held the log.
    h.timers.advance(3 * 60000);
    h.random.values = {0.99};
    hear(decodeOn(144.118, 1000, -22, "CQ DL1ABC JO61") +
         decodeOn(144.118, 1000, -25, "CQ K1JT FN20") +
         decodeOn(144.118, 1001, -14, "CQ DL1ABC JO61", true) +
         decodeOn(144.120, 1002, -20, "CQ DL1ABC JO62") +
         decodeOn(144.121, 1002, -18, "CQ K1JT FN31", true)); // the look at 10:03:30
    ASSERT_EQ(table()->model()->rowCount(), 2);
    const auto shown = [this](const QString& callsign) {
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            if (cell(row, Column::Callsign) == callsign) {
                return QStringList{cell(row, Column::LastHeard), cell(row, Column::Locator),
                                   cell(row, Column::MHz),       cell(row, Column::Mode),
                                   cell(row, Column::Snr),       cell(row, Column::Decodes)}
                    .join(" | ")
                    .toStdString();
            }
        }
        return std::string();
    };
    // Last heard, and the locator, frequency and SNR of that decode; the
    // modes as first heard; last and best SNR.
    EXPECT_EQ(shown("DL1ABC"), "10:02:00 | JO62 | 144.120 | JT65 Q65 | -20 / -14 | 3");
    EXPECT_EQ(shown("K1JT"), "10:02:00 | FN31 | 144.121 | JT65 Q65 | -18 / -18 | 2");
    // Sorted by the last SNR, the weaker first.
    clickHeader(Column::Snr);
    EXPECT_EQ(callsigns(), (std::vector<QString>{"DL1ABC", "K1JT"}));

    // The export says the same, with when each was first heard.
    const std::string path = h.dir.file("tonight.csv");
    h.dialogs.chosenSaveFile = path;
    QTest::mouseClick(get<QPushButton>("stationsExport"), Qt::LeftButton);
    const QStringList lines = QString::fromStdString(test::readFile(path)).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    const QStringList header = lines[0].split(',');
    for (const QString& line : lines.mid(1, 2)) {
        const QStringList fields = line.split(',');
        ASSERT_EQ(fields.size(), header.size()) << line.toStdString();
        const auto field = [&](const char* name) {
            return fields[header.indexOf(name)].toStdString();
        };
        const bool dl1abc = field("callsign") == "DL1ABC";
        EXPECT_EQ(field("first_heard_utc"), "2026-03-03T10:00:00Z") << field("callsign");
        EXPECT_EQ(field("last_heard_utc"), "2026-03-03T10:02:00Z") << field("callsign");
        EXPECT_EQ(field("snr_last"), dl1abc ? "-20" : "-18") << field("callsign");
        EXPECT_EQ(field("mode"), "JT65 Q65") << field("callsign");
    }
}

/** Whether the table shows the cell's text whole, with the margins its items keep. */
bool showsWhole(QTableView* table, int row, int column) {
    const QString text = table->model()->index(row, column).data().toString();
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return table->columnWidth(column) >= table->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

TEST_F(StationsViewTest, ColumnsFitTheirTextWheneverRowsChangeRestoredRowsIncluded) {
    hearThreeStations();
    h.timers.advance(60000); // all three reported
    window.reset();
    h.kill();

    // A restart brings the stations back whole; then they are heard again,
    // in two modes, from afar.
    h.start();
    window = std::make_unique<MainWindow>(h.app());
    // Wide enough for every column and some room left for the report.
    window->resize(window->size() + QSize(400, 0));
    window->show();
    showTab(1);
    QApplication::processEvents();
    ASSERT_EQ(table()->model()->rowCount(), 3);
    EXPECT_EQ(cell(0, Column::MHz), "144.118");
    test::Map65Decode q65;
    q65.message = "CQ W5UN EM13";
    q65.utc = 1004;
    q65.frequencyMHz = 1296.118;
    hear(map65LogLine("CQ DL1ABC JO61", 1004, -23) + test::map65LineQ65(q65) + "\r\n" +
         map65LogLine("CQ W5UN EM13", 1004, -18) + map65LogLine("CQ VK2ABC QF56", 1004, -9));
    ASSERT_EQ(table()->model()->rowCount(), 4);
    ASSERT_EQ(cell(1, Column::Mode), "JT65 Q65") << cell(1, Column::Callsign).toStdString();
    const int report = Column::Report;
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        for (int column = 0; column < table()->model()->columnCount(); ++column) {
            if (column != report) {
                EXPECT_TRUE(showsWhole(table(), row, column))
                    << cell(row, Column::Callsign).toStdString() << ": "
                    << cell(row, column).toStdString();
            }
        }
        // The report takes the room left; its whole text shows on hovering.
        const QModelIndex reportCell = table()->model()->index(row, report);
        EXPECT_EQ(reportCell.data(Qt::ToolTipRole).toString(), reportCell.data().toString());
    }
    // The columns fill the table's width, the Moon's at its right edge.
    const QHeaderView* header = table()->horizontalHeader();
    const int last = table()->model()->columnCount() - 1;
    EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last),
              header->viewport()->width());
}

TEST_F(StationsViewTest, ReportStatesAreColouredLikeTheStatusLine) {
    showTab(1);
    hear(map65LogLine("CQ DL1ABC JO61", 1000)); // the look at 10:00:30; sent at 10:00:56
    const auto row = [this](const QString& callsign) {
        int r = 0;
        while (r < table()->model()->rowCount() && cell(r, Column::Callsign) != callsign) {
            ++r;
        }
        const QModelIndex index = table()->model()->index(r, Column::Report);
        return std::make_tuple(index.data().toString(), index.data(Qt::ForegroundRole),
                               index.data(Qt::BackgroundRole));
    };
    auto [text, foreground, background] = row("DL1ABC");
    EXPECT_EQ(text, "waiting");
    EXPECT_EQ(foreground.value<QBrush>().color(),
              QApplication::palette().color(QPalette::PlaceholderText));
    EXPECT_FALSE(background.isValid());

    h.timers.advance(30000);
    QApplication::processEvents();
    std::tie(text, foreground, background) = row("DL1ABC");
    EXPECT_EQ(text, "sent 10:00:56");
    EXPECT_FALSE(foreground.isValid());
    EXPECT_FALSE(background.isValid());

    hear(map65LogLine("CQ DL1ABC JO61", 1001));
    EXPECT_EQ(std::get<0>(row("DL1ABC")), "repeat suppressed (sent 10:00:56)");

    h.sender.failSend = true;
    hear(map65LogLine("CQ W5UN EM13", 1001));
    h.timers.advance(60000);
    QApplication::processEvents();
    std::tie(text, foreground, background) = row("W5UN");
    EXPECT_EQ(text, "failed, retrying");
    EXPECT_EQ(background.value<QBrush>().color(), QColor(0xff, 0xc1, 0x07)) << "amber";
    EXPECT_EQ(foreground.value<QBrush>().color(), QColor(Qt::black));

    h.timers.advance(5 * 60000); // too old to send
    QApplication::processEvents();
    std::tie(text, foreground, background) = row("W5UN");
    EXPECT_EQ(text, "dropped unsent");
    EXPECT_EQ(background.value<QBrush>().color(), QColor(0xff, 0xc1, 0x07)) << "amber";
    EXPECT_EQ(foreground.value<QBrush>().color(), QColor(Qt::black));
}

TEST_F(StationsViewTest, SortingByAHeaderKeepsTheSelectionThroughLiveUpdates) {
    showTab(1);
    hearThreeStations();
    // Newest first.
    EXPECT_EQ(callsigns().front(), "RA3AQ");

    clickHeader(Column::Km);
    using V = std::vector<QString>;
    ASSERT_EQ(callsigns(), (V{"DL1ABC", "RA3AQ", "W5UN"}));
    selectRowOf("RA3AQ");

    // A newcomer between them, and a report state changing under the selection.
    hear(map65LogLine("CQ SM5BSZ JO89", 1002));
    h.timers.advance(60000);
    QApplication::processEvents();
    EXPECT_EQ(callsigns(), (V{"DL1ABC", "SM5BSZ", "RA3AQ", "W5UN"}));
    EXPECT_EQ(selectedCallsigns(), V{"RA3AQ"});
    EXPECT_EQ(cell(2, Column::Report), "sent 10:02:56");
    EXPECT_EQ(table()->horizontalHeader()->sortIndicatorSection(), Column::Km);

    clickHeader(Column::Km); // the other way
    EXPECT_EQ(callsigns(), (V{"W5UN", "RA3AQ", "SM5BSZ", "DL1ABC"}));
    EXPECT_EQ(selectedCallsigns(), V{"RA3AQ"});
}

TEST_F(StationsViewTest, ARowWhoseReportChangesMovesToItsPlaceInASortedTable) {
    showTab(1);
    h.random.values = {0.99};
    hear(map65LogLine("CQ DL1ABC JO61", 1000)); // the look at 10:00:30, sent at 10:01:20
    h.timers.advance(60000);
    // The operator's own echo heard before W5UN in one look: its row comes after W5UN's.
    h.sender.failSend = true;
    hear(map65LogLine("CQ DL1XYZ JO62", 1001) + map65LogLine("CQ W5UN EM13", 1001));
    clickHeader(Column::Report); // "failed, retrying", "own station, ...", "sent ...", "waiting"
    using V = std::vector<QString>;
    ASSERT_EQ(callsigns(), (V{"DL1XYZ", "DL1ABC", "W5UN"}));

    // W5UN's send fails: its row alone changed, one between others.
    h.timers.advance(60000);
    QApplication::processEvents();
    EXPECT_EQ(callsigns(), (V{"W5UN", "DL1XYZ", "DL1ABC"}));

    // RA3AQ's row, the last of all, changes as its send fails too (W5UN's fails again).
    hear(map65LogLine("CQ RA3AQ KO85", 1003));
    EXPECT_EQ(callsigns(), (V{"W5UN", "DL1XYZ", "DL1ABC", "RA3AQ"}));
    h.timers.advance(60000);
    QApplication::processEvents();
    EXPECT_EQ(callsigns(), (V{"W5UN", "RA3AQ", "DL1XYZ", "DL1ABC"}));
}

TEST_F(StationsViewTest, RowsComingInAboveLeaveTheRowsInSightWhereTheyAre) {
    showTab(1);
    std::string lines;
    for (char a = 'A'; a <= 'D'; ++a) {
        for (char b = 'A'; b <= 'J'; ++b) {
            lines += map65LogLine(std::string("CQ W1") + a + b + " FN20", 1000);
        }
    }
    hear(lines);
    clickHeader(Column::Callsign); // A to Z
    ASSERT_EQ(table()->model()->rowCount(), 40);
    QScrollBar* scroll = table()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the rows must not all fit";
    table()->scrollTo(table()->model()->index(20, 0), QAbstractItemView::PositionAtTop);
    const QString inSight =
        table()->indexAt(QPoint(1, 1)).siblingAtColumn(Column::Callsign).data().toString();
    const int value = scroll->value();
    EXPECT_EQ(inSight, "W1CA");

    hear(map65LogLine("CQ K1AA FN20", 1000) + map65LogLine("CQ K1AB FN20", 1000));
    EXPECT_EQ(callsigns().front(), "K1AA");
    EXPECT_EQ(table()->indexAt(QPoint(1, 1)).siblingAtColumn(Column::Callsign).data().toString(),
              inSight);
    EXPECT_GT(scroll->value(), value);

    // At the top, the top stays in sight: the newcomers show.
    scroll->setValue(0);
    hear(map65LogLine("CQ K1A FN20", 1000));
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(table()->indexAt(QPoint(1, 1)).siblingAtColumn(Column::Callsign).data().toString(),
              "K1A");
}

TEST_F(StationsViewTest, TheFilterMatchesCallsignOrLocatorInAnyCase) {
    showTab(1);
    hearThreeStations();
    hear(map65LogLine("QRZ SM5BSZ JO89", 1003));
    auto* filter = get<QLineEdit>("stationsFilter");
    using V = std::vector<QString>;
    struct Case {
        const char* typed;
        V shown;
    };
    for (const Case& c : std::vector<Case>{{"jo", V{"SM5BSZ", "DL1ABC"}},
                                           {"w5", V{"W5UN"}},
                                           {"KO85", V{"RA3AQ"}},
                                           {"SM5BSZX", V{}},
                                           {"", V{"SM5BSZ", "RA3AQ", "W5UN", "DL1ABC"}}}) {
        filter->clear();
        QTest::keyClicks(filter, c.typed);
        EXPECT_EQ(callsigns(), c.shown) << c.typed;
    }
}

TEST_F(StationsViewTest, TheBandAndTheMoonsWindowSortAndFilterTheRows) {
    showTab(1);
    const auto on = [](double mhz, const std::string& message) {
        test::Map65Decode d;
        d.frequencyMHz = mhz;
        d.message = message;
        return test::map65Line30(d) + "\r\n";
    };
    // At 10:00 UTC the full Moon has set over Europe and stands over America;
    // ZL9ABC calls from the far side of the Earth from JO62QM.
    hear(on(144.118, "CQ DL1ABC JO61") + on(432.065, "CQ W5UN EM13") +
         on(1296.050, "CQ RA3AQ KO85") + on(144.140, "CQ ZL9ABC AD67"));
    using V = std::vector<QString>;
    EXPECT_EQ(cell(0, Column::Band), "2 m");
    clickHeader(Column::Band);
    EXPECT_EQ(callsigns(), (V{"DL1ABC", "ZL9ABC", "W5UN", "RA3AQ"}));

    clickHeader(Column::MoonWindow); // workable soonest first
    EXPECT_EQ(callsigns(), (V{"RA3AQ", "DL1ABC", "W5UN", "ZL9ABC"}));
    // The columns hold for the minute's first update, when the window opened at 10:00:00.
    EXPECT_EQ(cell(0, Column::MoonWindow), "in 7 h 09 m"); // 17:08:06 UTC
    EXPECT_EQ(cell(2, Column::MoonWindow), "in 15 h 01 m");
    EXPECT_EQ(cell(3, Column::MoonWindow), "not tonight");
    clickHeader(Column::MoonElevation); // the highest Moon first
    EXPECT_EQ(callsigns().front(), "W5UN");
    EXPECT_EQ(cell(0, Column::MoonElevation), QString::fromUtf8("35.2\u00B0"));

    auto* filter = get<QLineEdit>("stationsFilter");
    QTest::keyClicks(filter, "70 cm");
    EXPECT_EQ(callsigns(), V{"W5UN"});
    filter->clear();
    QTest::keyClicks(filter, "2 m");
    EXPECT_EQ(callsigns().size(), 2u);

    // A higher horizon where the operator is opens every window later, and is kept.
    filter->clear();
    clickHeader(Column::MoonWindow);
    auto* horizon = get<QDoubleSpinBox>("moonHorizon");
    EXPECT_EQ(horizon->value(), 0.0);
    horizon->setValue(10);
    QApplication::processEvents();
    EXPECT_EQ(h.stored(Setting::MoonHorizon), "10.0");
    EXPECT_EQ(callsigns().front(), "RA3AQ");
    EXPECT_EQ(cell(0, Column::MoonWindow), "in 8 h 18 m");
    // It is the operator's horizon alone: W5UN's Moon, rising over Texas long
    // after it stands 10 degrees over Europe, opens the window as before (the
    // columns now hold for a minute later), not once it stands 10 degrees
    // over Texas.
    EXPECT_EQ(cell(rowOf("W5UN"), Column::MoonWindow), "in 15 h 00 m");
}

TEST_F(StationsViewTest, AWholeUpdateOfTheMoonRedrawsBothItsColumns) {
    hear(map65LogLine("CQ W5UN EM13", 1000));
    h.timers.advance(60000); // its report is sent
    QApplication::processEvents();
    QSignalSpy announced(table()->model(), &QAbstractItemModel::dataChanged);
    get<QDoubleSpinBox>("moonHorizon")->setValue(10);
    QApplication::processEvents();
    const bool moonRedrawn =
        std::any_of(announced.begin(), announced.end(), [](const QList<QVariant>& change) {
            return change[0].toModelIndex().column() <= Column::MoonElevation &&
                   change[1].toModelIndex().column() >= Column::MoonWindow;
        });
    EXPECT_TRUE(moonRedrawn) << announced.size() << " changes announced";
}

TEST_F(StationsViewTest, AnotherOwnLocatorRedrawsEveryRowsDistance) {
    hear(map65LogLine("CQ W5UN EM13", 1000));
    const QString fromEurope = cell(0, Column::Km);
    QTest::mouseClick(get<QPushButton>("CStart"), Qt::LeftButton);
    QSignalSpy announced(table()->model(), &QAbstractItemModel::dataChanged);
    auto* locator = get<QLineEdit>("TBLocator");
    locator->selectAll();
    QTest::keyClicks(locator, "EM12");
    QApplication::processEvents();
    EXPECT_NE(cell(0, Column::Km), fromEurope);
    const bool kmRedrawn =
        std::any_of(announced.begin(), announced.end(), [](const QList<QVariant>& change) {
            return change[0].toModelIndex().row() == 0 &&
                   change[0].toModelIndex().column() <= Column::Km &&
                   change[1].toModelIndex().column() >= Column::Km;
        });
    EXPECT_TRUE(kmRedrawn) << announced.size() << " changes announced";
}

TEST_F(StationsViewTest, CtrlCCopiesTheSelectedRowsAsTabSeparatedText) {
    showTab(1);
    hearThreeStations();
    clickHeader(Column::Callsign); // A to Z
    table()->selectionModel()->select(table()->model()->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    table()->selectionModel()->select(table()->model()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 3) << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines[2], "");
    const QStringList first = lines[0].split('\t');
    ASSERT_EQ(first.size(), StationsTableModel::kColumns);
    EXPECT_EQ(first[Column::Callsign], "DL1ABC");
    EXPECT_EQ(first[Column::Locator], "JO61");
    EXPECT_EQ(first[Column::Snr], "-23 / -23");
    EXPECT_EQ(lines[1].split('\t')[Column::Callsign], "W5UN");
}

TEST_F(StationsViewTest, ExportWritesTheTableAsCsvToTheChosenFile) {
    showTab(1);
    hearThreeStations();
    h.timers.advance(60000); // RA3AQ's report leaves at 10:02:56
    QApplication::processEvents();
    clickHeader(Column::Callsign);
    const std::string path = h.dir.file("tonight.csv");
    h.dialogs.chosenSaveFile = path;
    QTest::mouseClick(get<QPushButton>("stationsExport"), Qt::LeftButton);

    ASSERT_EQ(h.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(h.dialogs.saveRequests[0].suggestedName, "stations-2026-03-03.csv");
    EXPECT_EQ(h.dialogs.saveRequests[0].filterDescription, "CSV files (*.csv)");
    EXPECT_EQ(h.dialogs.saveRequests[0].defaultSuffix, "csv");
    // Documents first, as Windows programs suggest.
    EXPECT_EQ(h.dialogs.saveRequests[0].initialFolder, h.documentsFolder());
    EXPECT_TRUE(h.dialogs.messages.empty());
    // The table's columns, then the Moon's elevation at the station and the
    // window in which the Moon is up at both ends.
    EXPECT_EQ(test::readFile(path),
              "last_heard_utc,callsign,locator,km,bearing,mhz,band,mode,snr_last,snr_best,"
              "decodes,first_heard_utc,report,sent_utc,reports_sent,moon_el,moon_window,"
              "moon_window_start_utc,moon_window_end_utc\r\n"
              "2026-03-03T10:00:00Z,DL1ABC,JO61,116,193,144.118,2 m,JT65,-23,-23,1,"
              "2026-03-03T10:00:00Z,sent,2026-03-03T10:01:20Z,1,-30.5,in 7 h 08 m,"
              "2026-03-03T17:10:31Z,2026-03-04T05:52:45Z\r\n"
              "2026-03-03T10:02:00Z,RA3AQ,KO85,1571,68,144.118,2 m,JT65,-19,-19,1,"
              "2026-03-03T10:02:00Z,sent,2026-03-03T10:02:56Z,1,-28.4,in 7 h 05 m,"
              "2026-03-03T17:08:06Z,2026-03-04T04:18:23Z\r\n"
              "2026-03-03T10:01:00Z,W5UN,EM13,8323,306,144.118,2 m,JT65,-18,-18,1,"
              "2026-03-03T10:01:00Z,sent,2026-03-03T10:01:56Z,1,34.5,in 14 h 57 m,"
              "2026-03-04T01:00:10Z,2026-03-04T05:52:45Z\r\n");

    // The filter narrows what is written to what the table shows.
    QTest::keyClicks(get<QLineEdit>("stationsFilter"), "W5");
    QTest::mouseClick(get<QPushButton>("stationsExport"), Qt::LeftButton);
    // Then the folder used last.
    ASSERT_EQ(h.dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(h.dialogs.saveRequests[1].initialFolder, h.dir.path().string());
    EXPECT_EQ(test::readFile(path).substr(test::readFile(path).find("\r\n") + 2),
              "2026-03-03T10:01:00Z,W5UN,EM13,8323,306,144.118,2 m,JT65,-18,-18,1,"
              "2026-03-03T10:01:00Z,sent,2026-03-03T10:01:56Z,1,34.5,in 14 h 57 m,"
              "2026-03-04T01:00:10Z,2026-03-04T05:52:45Z\r\n");
}

TEST_F(StationsViewTest, AFileThatCannotBeWrittenIsSaidSoAndLeftWhole) {
    showTab(1);
    hearThreeStations();
    const std::string path = h.dir.file("tonight.csv");
    test::writeFile(path, "kept\n");
    h.dialogs.chosenSaveFile = path;
    {
        const test::FullDisk full(16);
        QTest::mouseClick(get<QPushButton>("stationsExport"), Qt::LeftButton);
    }
    EXPECT_EQ(h.dialogs.messages,
              std::vector<std::string>{"The stations could not be written to " + path +
                                       ". A file of that name, if there was one, is as it was."});
    EXPECT_EQ(test::readFile(path), "kept\n");

    // Cancelled: nothing asked, nothing written.
    h.dialogs.chosenSaveFile.reset();
    QTest::mouseClick(get<QPushButton>("stationsExport"), Qt::LeftButton);
    EXPECT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(test::readFile(path), "kept\n");
}

/** A palette as dark desktops set it (Fusion's own colours, as qt6ct's darker scheme). */
QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

/** How far apart two colours are to the eye, roughly: their lightness. */
int lightnessApart(const QColor& a, const QColor& b) {
    return std::abs(a.lightness() - b.lightness());
}

TEST_F(StationsViewTest, TheMapFollowsThePaletteDarkOnADarkDesktop) {
    window->resize(window->size() + QSize(500, 400));
    showTab(2);
    hearThreeStations();
    auto* map = get<StationMap>("stationsMap");
    const QPalette before = QApplication::palette();
    const auto drawn = [map](double lon, double lat) {
        const QImage image = map->grab().toImage();
        const QPointF at = map->place({lat, lon}, QRectF(map->rect()));
        return image.pixelColor((at * image.devicePixelRatio()).toPoint());
    };
    // The Indian Ocean at 15 S, 65 E and the Sahara at 22 N, 15 E, both in
    // the day and far from the moonlit side; W5UN's dot in EM13.
    const auto sea = [&] { return drawn(65, -15); };
    const auto land = [&] { return drawn(15, 22); };
    const auto dot = [&] { return drawn(-97, 33.5); };

    EXPECT_GT(sea().lightness(), 190) << sea().name().toStdString();
    QApplication::setPalette(darkPalette());
    QApplication::processEvents();
    EXPECT_LT(sea().lightness(), 60) << sea().name().toStdString();
    EXPECT_LT(land().lightness(), 90) << land().name().toStdString();
    // Land tells from sea, a dot from both, and the names and lines from the sea.
    EXPECT_GE(lightnessApart(land(), sea()), 15);
    EXPECT_GT(dot().red(), 200) << dot().name().toStdString();
    const MapColours& colours = MapColours::forPalette(map->palette());
    const auto onSea = [&](const QColor& c) {
        const double a = c.alphaF();
        return QColor::fromRgbF(c.redF() * a + colours.sea.redF() * (1 - a),
                                c.greenF() * a + colours.sea.greenF() * (1 - a),
                                c.blueF() * a + colours.sea.blueF() * (1 - a));
    };
    EXPECT_GE(lightnessApart(onSea(colours.fieldName), colours.sea), 90);
    EXPECT_GE(lightnessApart(onSea(colours.grid), colours.sea), 25);

    // And back to a light map with the desktop's palette.
    QApplication::setPalette(before);
    QApplication::processEvents();
    EXPECT_GT(sea().lightness(), 190) << sea().name().toStdString();
}

TEST_F(StationsViewTest, AStationIsDrawnWhereItsLocatorIsAndAClickShowsItsRow) {
    window->resize(window->size() + QSize(500, 400));
    showTab(2);
    hearThreeStations();
    QWidget* map = get<QWidget>("stationsMap");
    ASSERT_TRUE(map->isVisible());
    const QImage image = map->grab().toImage();
    const double ratio = image.devicePixelRatio();

    // Equirectangular, as large as fits at 2:1, centred: EM13's centre is 97 W, 33.5 N.
    const double width = std::min<double>(map->width(), 2.0 * map->height());
    const double left = (map->width() - width) / 2;
    const double top = (map->height() - width / 2) / 2;
    const QPointF w5un(left + (180 - 97) / 360.0 * width, top + (90 - 33.5) / 180.0 * width / 2);
    const QColor dot = image.pixelColor((w5un * ratio).toPoint());
    EXPECT_GT(dot.red(), 200) << dot.name().toStdString();
    EXPECT_LT(dot.green(), 100) << dot.name().toStdString();
    EXPECT_LT(dot.blue(), 100) << dot.name().toStdString();
    // A dot's width away on either side is sea or land again: the dot is centred there.
    for (const double dx : {-12.0, 12.0}) {
        const QColor beside = image.pixelColor(((w5un + QPointF(dx, 0)) * ratio).toPoint());
        EXPECT_FALSE(beside.red() > 200 && beside.green() < 100)
            << dx << beside.name().toStdString();
    }

    // The land's outlines are built in: the Sahara is land, the Indian Ocean
    // sea, both in the day (the Pacific lies in the night under the full Moon).
    const auto at = [&](double lon, double lat) {
        const QPointF point(left + (lon + 180) / 360.0 * width,
                            top + (90 - lat) / 180.0 * width / 2);
        return image.pixelColor((point * ratio).toPoint());
    };
    EXPECT_LT(at(15, 22).blue(), at(15, 22).red()) << "land: " << at(15, 22).name().toStdString();
    EXPECT_GT(at(75, -15).blue(), at(75, -15).red()) << "sea: " << at(75, -15).name().toStdString();

    // Hovering the dot tells the station.
    QHelpEvent hover(QEvent::ToolTip, w5un.toPoint(), map->mapToGlobal(w5un.toPoint()));
    QApplication::sendEvent(map, &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("W5UN EM13\n8323 km, 306\u00B0\nSNR -18 dB\n"
                                                  "Last heard 10:01 UTC (1 min ago)"));

    QTest::mouseClick(map, Qt::LeftButton, {}, w5un.toPoint());
    QApplication::processEvents();
    EXPECT_TRUE(table()->isVisible());
    EXPECT_EQ(get<QTabBar>("viewTabs")->currentIndex(), 1);
    EXPECT_EQ(selectedCallsigns(), std::vector<QString>{"W5UN"});
}

} // namespace
} // namespace telvaro
