// SPDX-License-Identifier: GPL-3.0-or-later
// The map on its own, drawn for real under the offscreen platform: zoom,
// pan and the whole world from mouse and keys, the callsigns' labels, the
// dots' band colours, day and night and where the Moon is up.
#include "core/stations.h"
#include "gui/station_map.h"
#include "times.h"

#include <QApplication>
#include <QPalette>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include "decodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using test::utc;

class StationMapTest : public testing::Test {
protected:
    void SetUp() override {
        stations.setOwnLocator("JO62QM");
        map.resize(1000, 500);
        map.show();
    }
    void hear(const std::string& callsign, const std::string& locator, std::int64_t hz,
              UtcTime heard) {
        stations.decodeJudged(
            test::callDecode(callsign, locator, hz, Mode::JT65, -21, 0, "0.1", CallKind::CQ, heard),
            SpotDecision::Reported, heard);
    }
    QColor pixel(const GeoPoint& p) {
        const QImage image = map.grab().toImage();
        const QPointF at = map.place(p, QRectF(map.rect())) * image.devicePixelRatio();
        return image.pixelColor(at.toPoint());
    }
    void wheel(const QPointF& at, int delta) {
        QWheelEvent event(at, map.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&map, &event);
    }

    UtcTime now = utc(2026, 3, 10, 5, 0, 0);
    Stations stations;
    StationMap map{stations, [this] { return now; }};
};

TEST_F(StationMapTest, TheWheelZoomsAboutThePointerAndADragPans) {
    const QRectF rect(map.rect());
    const QPointF berlin = map.place({52.5, 13.4}, rect);
    wheel(berlin, 3 * 120);
    EXPECT_NEAR(map.zoom(), 1.25 * 1.25 * 1.25, 1e-9);
    const QPointF still = map.place({52.5, 13.4}, rect);
    EXPECT_NEAR(still.x(), berlin.x(), 0.01) << "the point under the pointer stays there";
    EXPECT_NEAR(still.y(), berlin.y(), 0.01);

    const GeoPoint before = map.centre();
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(500, 250));
    QTest::mouseMove(&map, QPoint(400, 300));
    QTest::mouseRelease(&map, Qt::LeftButton, {}, QPoint(400, 300));
    const double degreesPerPixel = 360.0 / 1000 / map.zoom();
    EXPECT_NEAR(map.centre().longitude, before.longitude + 100 * degreesPerPixel, 1e-6);
    EXPECT_NEAR(map.centre().latitude, before.latitude + 50 * degreesPerPixel, 1e-6);

    // Zoomed out as far as it goes, the whole world is in sight and centred again.
    wheel(QPointF(100, 100), -20 * 120);
    EXPECT_EQ(map.zoom(), 1);
    EXPECT_EQ(map.centre().longitude, 0);
    EXPECT_EQ(map.centre().latitude, 0);
}

TEST_F(StationMapTest, KeysZoomTheMapNotTheWindowAndHomeOrTheButtonShowTheWholeWorld) {
    // The window's own Ctrl+Plus (the panes' font) waits while the map has the focus.
    QWidget window;
    int windowZooms = 0;
    QObject::connect(new QShortcut(QKeySequence::ZoomIn, &window), &QShortcut::activated,
                     [&windowZooms] { ++windowZooms; });
    auto* inWindow = new StationMap(
        stations, [this] { return now; }, &window);
    window.resize(1000, 500);
    inWindow->resize(1000, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    inWindow->setFocus();
    auto* wholeWorld = inWindow->findChild<QToolButton*>("mapWholeWorld");
    ASSERT_NE(wholeWorld, nullptr);
    EXPECT_FALSE(wholeWorld->isEnabled());

    QTest::keyClick(inWindow, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(inWindow, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(inWindow->zoom(), 1.25 * 1.25, 1e-9);
    EXPECT_EQ(windowZooms, 0);
    EXPECT_TRUE(wholeWorld->isEnabled());
    QTest::keyClick(inWindow, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(inWindow->zoom(), 1.25, 1e-9);
    // Elsewhere in the window the key is the window's.
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(windowZooms, 1);

    inWindow->showAt({50, 14}, 6);
    inWindow->setFocus();
    QTest::keyClick(inWindow, Qt::Key_Home);
    EXPECT_EQ(inWindow->zoom(), 1);
    inWindow->showAt({50, 14}, 6);
    EXPECT_NEAR(inWindow->centre().latitude, 50, 1e-9);
    QTest::mouseClick(wholeWorld, Qt::LeftButton);
    EXPECT_EQ(inWindow->zoom(), 1);
    EXPECT_EQ(inWindow->centre().latitude, 0);
}

TEST_F(StationMapTest, ZoomedInTheMapNeverShowsPastTheWorldsEdge) {
    map.showAt({89, 179}, 8);
    const QRectF rect(map.rect());
    // The world's corner stands at the widget's corner, not inside it.
    const QPointF corner = map.place({90, 180}, rect);
    EXPECT_NEAR(corner.x(), rect.right(), 0.5);
    EXPECT_NEAR(corner.y(), rect.top(), 0.5);
}

TEST_F(StationMapTest, LabelsNeverOverlapAndTheNewestWin) {
    const QRectF bounds(0, 0, 400, 200);
    const QSizeF size(50, 14);
    // Three dots on one spot, a fourth far away, one on the edge with room on one side only.
    const std::vector<LabelWish> wishes{{{100, 100}, size}, {{100, 100}, size}, {{100, 100}, size},
                                        {{100, 100}, size}, {{100, 100}, size}, {{300, 60}, size},
                                        {{395, 150}, size}};
    const auto labels = placeLabels(wishes, 4, bounds);
    ASSERT_EQ(labels.size(), wishes.size());
    // The first (the newest) gets the place right of its dot; four sides, so the fifth gets none.
    ASSERT_TRUE(labels[0]);
    EXPECT_EQ(labels[0]->left(), 106);
    EXPECT_TRUE(labels[1] && labels[2] && labels[3]);
    EXPECT_FALSE(labels[4]);
    ASSERT_TRUE(labels[5]);
    EXPECT_EQ(labels[5]->left(), 306);
    ASSERT_TRUE(labels[6]);
    EXPECT_LT(labels[6]->right(), 395) << "left of a dot at the edge";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            if (labels[i] && labels[j]) {
                EXPECT_FALSE(labels[i]->intersects(*labels[j])) << i << " " << j;
            }
        }
        if (labels[i]) {
            EXPECT_TRUE(bounds.contains(*labels[i])) << i;
        }
    }
}

TEST_F(StationMapTest, DotsTakeTheirBandsColourOnceAnotherBandIsHeard) {
    hear("W5UN", "EM13", 432065000, now);
    const GeoPoint em13{33.5, -97};
    const QColor alone = pixel(em13);
    EXPECT_GT(alone.red(), 180) << "one band: the red of a fresh dot, "
                                << alone.name().toStdString();
    EXPECT_LT(alone.blue(), 120) << alone.name().toStdString();

    hear("K1JT", "FN20", 144118000, now);
    map.update();
    const QColor seventy = pixel(em13);
    EXPECT_EQ(seventy.name(), MapColours::band(3).name()) << "70 cm";
    EXPECT_EQ(pixel({40.5, -75}).name(), MapColours::band(2).name()) << "2 m";
}

/** How much redder than green: a fresh dot is red, a faded one grey. */
int redness(const QColor& c) {
    return c.red() - c.green();
}

TEST_F(StationMapTest, ADotFadesToGreyOverAnHour) {
    using std::chrono::minutes;
    hear("W5UN", "EM13", 144118000, now);
    hear("K1JT", "FN20", 144118000, now - minutes(30));
    hear("RA3AQ", "KO85", 144118000, now - minutes(61));
    const int fresh = redness(pixel({33.5, -97}));
    const int halfway = redness(pixel({40.5, -75}));
    const int faded = redness(pixel({55.5, 37}));
    EXPECT_GT(fresh, 150);
    EXPECT_GT(halfway, 55);
    EXPECT_LT(halfway, 115);
    EXPECT_LT(std::abs(faded), 30);
    // Heard again, it is fresh again: the age is the last decode's.
    hear("RA3AQ", "KO85", 144118000, now);
    map.update();
    EXPECT_GT(redness(pixel({55.5, 37})), 150);
}

TEST_F(StationMapTest, OfDotsOnOneSpotTheFreshestIsDrawnOnTopAndAnswersThePointer) {
    const GeoPoint ko85{55.5, 37};
    // RA3AQ alone: its callsign stands right of its dot.
    const QImage alone = [this] {
        Stations one;
        one.setOwnLocator("JO62QM");
        one.decodeJudged(test::callDecode("RA3AQ", "KO85", 144118000, Mode::JT65, -21, 0, "0.1",
                                          CallKind::CQ, now),
                         SpotDecision::Reported, now);
        StationMap map{one, [this] { return now; }};
        map.resize(1000, 500);
        return map.grab().toImage();
    }();
    // Either heard first: the other comes later in the stations' order.
    for (const bool freshFirst : {true, false}) {
        Stations here;
        here.setOwnLocator("JO62QM");
        StationMap onSpot{here, [this] { return now; }};
        onSpot.resize(1000, 500);
        onSpot.show();
        const auto heard = [&here](const char* callsign, UtcTime when) {
            here.decodeJudged(test::callDecode(callsign, "KO85", 144118000, Mode::JT65, -21, 0,
                                               "0.1", CallKind::CQ, when),
                              SpotDecision::Reported, when);
        };
        if (freshFirst) {
            heard("RA3AQ", now);
            heard("UA3ABC", now - std::chrono::minutes(70));
        } else {
            heard("UA3ABC", now - std::chrono::minutes(70));
            heard("RA3AQ", now);
        }
        const QPointF at = onSpot.place(ko85, QRectF(onSpot.rect()));
        const QImage image = onSpot.grab().toImage();
        EXPECT_GT(redness(image.pixelColor((at * image.devicePixelRatio()).toPoint())), 150)
            << freshFirst;
        // The place right of the dot is the freshest station's, its callsign as if alone.
        const QRect right =
            QRectF(at + QPointF(6, -8), QSizeF(60, 16)).toRect().intersected(image.rect());
        EXPECT_EQ(image.copy(right), alone.copy(right)) << freshFirst;
        QHelpEvent hover(QEvent::ToolTip, at.toPoint(), onSpot.mapToGlobal(at.toPoint()));
        QApplication::sendEvent(&onSpot, &hover);
        // Heard this minute: the tip gives the time, and no age of 0 minutes.
        EXPECT_TRUE(QToolTip::text().startsWith("RA3AQ KO85") && QToolTip::text().endsWith(" UTC"))
            << QToolTip::text().toStdString();
    }
}

TEST_F(StationMapTest, NightIsShadedAndWhereTheMoonIsUpIsMoonlit) {
    // 10 March 2026, 05:00 UTC: the Sun over 105 E, the Moon over 13 E, far
    // south. Day over the western Pacific, the Moon below its horizon; night
    // off Portugal with the Moon up; night over the Gulf of Mexico without it.
    const QColor day = pixel({3.3, 163.3});
    const QColor moonlitNight = pixel({38.3, -15.3});
    const QColor darkNight = pixel({25.3, -89.3});
    const QColor sea = MapColours::light().sea;
    EXPECT_NEAR(day.red(), sea.red(), 2) << day.name().toStdString();
    EXPECT_NEAR(day.blue(), sea.blue(), 2) << day.name().toStdString();
    EXPECT_LT(darkNight.red(), day.red() - 40) << darkNight.name().toStdString();
    EXPECT_LT(darkNight.blue(), day.blue() - 40) << darkNight.name().toStdString();
    EXPECT_GT(moonlitNight.red(), darkNight.red() + 20) << moonlitNight.name().toStdString();
    EXPECT_LT(moonlitNight.red(), day.red());

    // Within the minute nothing moves; four hours on, night has come over
    // the western Pacific and the Moon has risen over the Gulf of Mexico.
    now += std::chrono::seconds(50);
    map.update();
    EXPECT_EQ(pixel({25.3, -89.3}), darkNight);
    now += std::chrono::hours(4);
    map.update();
    EXPECT_LT(pixel({3.3, 163.3}).blue(), day.blue() - 40)
        << pixel({3.3, 163.3}).name().toStdString();
    EXPECT_GT(pixel({25.3, -89.3}).red(), darkNight.red() + 20)
        << pixel({25.3, -89.3}).name().toStdString();
}

TEST_F(StationMapTest, ADarkPaletteDrawsTheDarkMap) {
    QPalette dark = map.palette();
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x30));
    map.setPalette(dark);
    const QColor day = pixel({3.3, 163.3});
    EXPECT_NEAR(day.red(), MapColours::dark().sea.red(), 2) << day.name().toStdString();
    EXPECT_NEAR(day.blue(), MapColours::dark().sea.blue(), 2) << day.name().toStdString();
}

} // namespace
} // namespace telvaro
