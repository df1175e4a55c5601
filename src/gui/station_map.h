// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/geodesy.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace telvaro {

class Stations;

/**
 * The map's colours, every one of them chosen here: a light map on a light
 * palette, a dark one on a dark palette, with land, sea, grid and names
 * legible on both.
 */
struct MapColours {
    QColor sea;
    QColor land;
    QColor coast;
    QColor grid;
    QColor fieldName;
    QColor own;
    /** A dot just heard, and one heard an hour ago or more. */
    QColor fresh;
    QColor faded;
    QColor dotRim;

    static MapColours light();
    static MapColours dark();
    /** Dark where the palette's windows are. */
    static MapColours forPalette(const QPalette& palette);
};

/**
 * The "Map" tab: the world in an equirectangular projection, as large as
 * the tab holds at twice as wide as high, with the land's outlines, the
 * Maidenhead fields and their names, the operator's position and a dot for
 * each station, bright when just heard and faded after an hour. Everything
 * is drawn as vectors, so it is sharp at any size and scale, in the colours
 * of the palette's kind (MapColours). Hovering a dot tells the station; a
 * click on it raises stationClicked.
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

    /** The stations must outlive the map; utcNow tells the time the dots' ages count to. */
    StationMap(const Stations& stations, Clock utcNow, QWidget* parent = nullptr);

    /** Where the map is drawn within rect: the largest 2:1 area, centred. */
    static QRectF mapArea(const QRectF& rect);
    /** Where a point of the earth is drawn on a map within rect. */
    static QPointF place(const GeoPoint& point, const QRectF& rect);
    /** The colour of a dot last heard ageMs ago. */
    QColor ageColour(std::int64_t ageMs) const;
    const MapColours& colours() const { return m_colours; }

    /** Draws the whole map within rect: the widget's painting, and the benchmark's. */
    void paintMap(QPainter& painter, const QRectF& rect) const;
    /** The station whose dot is at a point of the widget, or nothing. */
    std::optional<std::size_t> stationAt(const QPointF& point) const;

signals:
    void stationClicked(std::size_t index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /** The sea, the land and the fields with their names, within area. */
    void paintBackground(QPainter& painter, const QRectF& area) const;
    double dotRadius(const QRectF& area) const;
    /**
     * A dot of the radius for each step of age, drawn once in the device's
     * pixels: a thousand of them are copied faster than they are drawn.
     */
    const std::vector<QImage>& dotImages(double radius, qreal ratio) const;

    const Stations& m_stations;
    Clock m_utcNow;
    MapColours m_colours;
    /** What paintBackground drew last, for a map of m_backgroundSize. */
    mutable QImage m_background;
    mutable QSizeF m_backgroundSize;
    mutable std::vector<QImage> m_dots;
    mutable double m_dotsRadius = 0;
};

} // namespace telvaro
