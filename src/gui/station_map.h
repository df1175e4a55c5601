// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/geodesy.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QPalette;
class QToolButton;

namespace telvaro {

class Stations;

/**
 * Every colour of the map, for a light palette and for a dark one: a
 * palette's switch changes the map in this one place.
 */
struct MapColours {
    QColor sea;
    QColor land;
    QColor coast;
    QColor grid;
    QColor squareGrid;
    QColor fieldName;
    QColor own;
    QColor fresh;
    QColor faded;
    QColor dotRim;
    QColor label;
    QColor labelHalo;
    /** Night at its darkest, past the end of twilight. */
    QColor night;
    /** Where the Moon is above the horizon: moonlight. */
    QColor moonlit;
    QColor moonEdge;
    QColor moonMark;
    QColor legendBackground;

    static const MapColours& light();
    static const MapColours& dark();
    /** The set that reads on the palette's window colour. */
    static const MapColours& forPalette(const QPalette& palette);
    /** The dot colour of each band of the band plan, lowest first; readable on both sets. */
    static QColor band(std::size_t index);
};

/** A label to place beside a dot: the dot's centre and the label's size. */
struct LabelWish {
    QPointF dot;
    QSizeF size;
};

/**
 * Places each label beside its dot, in the order given (the newest first,
 * so the newest win): right of the dot, else left, above or below it,
 * wholly inside bounds and over no label placed before. Nothing for a
 * label with no room.
 */
std::vector<std::optional<QRectF>> placeLabels(const std::vector<LabelWish>& wishes,
                                               double dotRadius, const QRectF& bounds);

/**
 * The "Map" tab: the world in an equirectangular projection, as large as
 * the tab holds at twice as wide as high, with the land's outlines, the
 * Maidenhead fields (and, zoomed in, their squares) with their names where
 * they fit, the day and night of this minute with twilight between, the
 * point below the Moon and the part of the Earth where the Moon is above
 * the horizon, the operator's position and a dot for each station, bright
 * when just heard and faded after an hour, coloured by band when more than
 * one band was heard. Callsigns stand beside the dots where there is room,
 * never over each other; the newest win. Everything is drawn as vectors or
 * in the device's own pixels, so it is sharp at any size and scale.
 *
 * The wheel, and Ctrl+Plus and Ctrl+Minus while the map has the focus, zoom
 * in and out; dragging pans; Home or the "World" button shows the whole
 * world again. Hovering a dot tells the station; a click on it raises
 * stationClicked.
 */
class StationMap : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<UtcTime()>;
    /** A station's dot has faded fully after this long. */
    static constexpr std::int64_t kFadedAfterMs = 60 * 60 * 1000;
    /** Dots fade in steps of a minute. */
    static constexpr std::int64_t kDotAgeStepMs = 60 * 1000;
    static constexpr int kDotAgeSteps = static_cast<int>(kFadedAfterMs / kDotAgeStepMs);
    /** A field 20 degrees wide shows some 300 times larger than in the whole world. */
    static constexpr double kLargestZoom = 64;

    /** The stations must outlive the map; utcNow tells the time the dots' ages count to. */
    StationMap(const Stations& stations, Clock utcNow, QWidget* parent = nullptr);

    /** Where the whole world is drawn within rect: the largest 2:1 area, centred. */
    static QRectF mapArea(const QRectF& rect);
    /** Where a point of the earth is drawn within rect, at the map's zoom and centre. */
    QPointF place(const GeoPoint& point, const QRectF& rect) const;
    /** The point of the earth drawn at a point within rect. */
    GeoPoint pointAt(const QPointF& at, const QRectF& rect) const;
    /** The colour of a dot of the given colour last heard ageMs ago. */
    static QColor ageColour(std::int64_t ageMs, const QColor& fresh, const MapColours& colours);

    /** Draws the whole map within rect: the widget's painting, and the benchmark's. */
    void paintMap(QPainter& painter, const QRectF& rect) const;
    /** The station whose dot is at a point of the widget, or nothing. */
    std::optional<std::size_t> stationAt(const QPointF& point) const;

    double zoom() const { return m_zoom; }
    /** The point of the earth at the map's centre. */
    const GeoPoint& centre() const { return m_centre; }
    /** Zooms by factor (above 1: in), keeping the point of the earth at anchor where it is. */
    void zoomBy(double factor, const QPointF& anchor);
    /** Centres the map on a point, at a zoom. */
    void showAt(const GeoPoint& centre, double zoom);
    void showWholeWorld();

signals:
    void stationClicked(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    /** Pixels per degree within rect at the map's zoom. */
    double scale(const QRectF& rect) const;
    /** Keeps the centre where the map covers the whole widget (or as much as it can). */
    void keepInside();
    /** The sea, the land, the grid and its names, for the view within rect. */
    void paintBackground(QPainter& painter, const QRectF& rect, const MapColours& colours) const;
    /** Night and twilight, and the moonlit part of the Earth, at the minute. */
    QImage skyShading(const QRectF& rect, qreal ratio, UtcTime minute,
                      const MapColours& colours) const;
    void paintMoon(QPainter& painter, const QRectF& rect, UtcTime minute,
                   const MapColours& colours) const;
    void paintStations(QPainter& painter, const QRectF& rect, const MapColours& colours) const;
    double dotRadius(const QRectF& rect) const;
    /**
     * A dot of the colour for each step of age, drawn once in the device's
     * pixels: a thousand of them are copied faster than they are drawn.
     */
    const QImage& dotImage(int colourIndex, const QColor& colour, int step, double radius,
                           qreal ratio, const MapColours& colours) const;
    bool isKeyOfTheMap(const QKeyEvent& key) const;

    const Stations& m_stations;
    Clock m_utcNow;
    QToolButton* m_wholeWorld;
    double m_zoom = 1;
    GeoPoint m_centre;
    /** Where a drag began, and the centre then. */
    std::optional<QPointF> m_pressedAt;
    GeoPoint m_pressedCentre;
    bool m_dragged = false;

    /** What the caches were drawn for; a change of any draws them again. */
    struct View {
        QSizeF size;
        qreal ratio = 0;
        double zoom = 0;
        double longitude = 0;
        double latitude = 0;
        bool dark = false;
        bool operator==(const View&) const = default;
    };
    mutable QImage m_background;
    mutable std::optional<View> m_backgroundView;
    mutable QImage m_sky;
    mutable std::optional<std::pair<View, UtcTime>> m_skyView;
    mutable std::map<std::pair<int, int>, QImage> m_dots;
    mutable double m_dotsRadius = 0;
    mutable qreal m_dotsRatio = 0;
    mutable bool m_dotsDark = false;
};

} // namespace telvaro
