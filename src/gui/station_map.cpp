// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/station_map.h"

#include "core/band_plan.h"
#include "core/moon.h"
#include "core/stations.h"
#include "core/stations_csv.h"
#include "qt/local_text.h"

#include <QDataStream>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// Resources of a static library are registered by hand, outside any namespace.
static void initMapResources() {
    Q_INIT_RESOURCE(telvaro);
}

namespace telvaro {

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;
constexpr double kEarthKm = 6371.0;
/** Night is darkest where the Sun is this far below the horizon: the end of nautical twilight. */
constexpr double kTwilightDegrees = 12.0;
/** The sky's shading is worked out on pixels this many times the device's: it has no edges. */
constexpr int kSkyCoarseness = 2;
/** Each step of the wheel or the keys zooms by this much. */
constexpr double kZoomStep = 1.25;
/** Grid squares are drawn once they are this many pixels wide. */
constexpr double kSquareGridPixels = 14;
constexpr int kLabelPixels = 11;
/** A press that moves further than this is a drag, not a click. */
constexpr int kDragPixels = 4;

/** Which band of the band plan a station calls on: its index, or the plan's size for none. */
std::size_t bandIndex(const Stations::Station& s) {
    const auto bands = bandPlan();
    const auto band = bandOf(s.frequencyHz);
    if (!band) {
        return bands.size();
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i].name == band->name) {
            return i;
        }
    }
    return bands.size();
}

/**
 * The land's rings in degrees, longitude east and latitude down, from the
 * resource scripts/world-map makes (minutes of arc); read once.
 */
const QPainterPath& landOutlines() {
    static const QPainterPath land = [] {
        initMapResources();
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill); // inland seas are rings of their own
        QFile file(QStringLiteral(":/map/land-110m.bin"));
        if (!file.open(QIODevice::ReadOnly)) {
            return path;
        }
        const QByteArray magic = file.read(8);
        QDataStream in(&file);
        in.setByteOrder(QDataStream::LittleEndian);
        quint32 rings = 0;
        in >> rings;
        if (magic != "TVLAND1\n") {
            return path;
        }
        for (quint32 r = 0; r < rings && in.status() == QDataStream::Ok; ++r) {
            quint32 points = 0;
            in >> points;
            QPolygonF ring;
            ring.reserve(static_cast<qsizetype>(std::min<quint32>(points, 100000)));
            for (quint32 p = 0; p < points && in.status() == QDataStream::Ok; ++p) {
                qint16 lon = 0;
                qint16 lat = 0;
                in >> lon >> lat;
                ring << QPointF(lon / 60.0, -lat / 60.0);
            }
            if (in.status() != QDataStream::Ok) {
                break;
            }
            path.addPolygon(ring);
            path.closeSubpath();
            // A ring that goes on past the 180th meridian shows again at the other edge.
            const QRectF bounds = ring.boundingRect();
            for (const double shift : {-360.0, 360.0}) {
                if (bounds.translated(shift, 0).intersects(QRectF(-180, -90, 360, 180))) {
                    path.addPolygon(ring.translated(shift, 0));
                    path.closeSubpath();
                }
            }
        }
        return path;
    }();
    return land;
}

QString stationTip(const Stations::Station& s, UtcTime now) {
    QString tip = fromLocal8Bit(s.callsign) + QLatin1Char(' ') + fromLocal8Bit(s.locator);
    if (s.path) {
        tip += QStringLiteral("\n%1 km, %2\u00B0")
                   .arg(wholeKm(s.path->km))
                   .arg(wholeBearing(s.path->bearing));
    }
    if (s.lastSnr) {
        tip += QStringLiteral("\nSNR %1 dB").arg(*s.lastSnr);
    }
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(now - s.lastHeard).count();
    const CalendarFields heard = calendarFields(s.lastHeard);
    tip += QStringLiteral("\nLast heard %1:%2 UTC")
               .arg(heard.hour, 2, 10, QLatin1Char('0'))
               .arg(heard.minute, 2, 10, QLatin1Char('0'));
    if (minutes > 0) {
        tip += QStringLiteral(" (%1 min ago)").arg(minutes);
    }
    return tip;
}

/** The point at an angular distance (radians) and initial bearing from another. */
GeoPoint destination(const GeoPoint& from, double distance, double bearing) {
    const double lat1 = from.latitude * kRadians;
    const double lat2 = std::asin(std::sin(lat1) * std::cos(distance) +
                                  std::cos(lat1) * std::sin(distance) * std::cos(bearing));
    const double lon = from.longitude * kRadians +
                       std::atan2(std::sin(bearing) * std::sin(distance) * std::cos(lat1),
                                  std::cos(distance) - std::sin(lat1) * std::sin(lat2));
    double longitude = std::remainder(lon / kRadians, 360.0);
    return {lat2 / kRadians, longitude};
}

double length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

/** The angle from the Moon's point below to where it stands on the horizon: under 90 degrees. */
double moonHorizonReach(const Vector3& moon) {
    return std::acos(kEarthKm / length(moon));
}

/** src over dst, both premultiplied. */
QRgb over(QRgb src, QRgb dst) {
    const int a = qAlpha(src);
    const auto mix = [a](int s, int d) { return s + d * (255 - a) / 255; };
    return qRgba(mix(qRed(src), qRed(dst)), mix(qGreen(src), qGreen(dst)),
                 mix(qBlue(src), qBlue(dst)), mix(a, qAlpha(dst)));
}

QRgb premultipliedAt(const QColor& colour, double share) {
    const int alpha = static_cast<int>(std::lround(colour.alpha() * std::clamp(share, 0.0, 1.0)));
    return qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
}

} // namespace

std::vector<std::optional<QRectF>> placeLabels(const std::vector<LabelWish>& wishes,
                                               double dotRadius, const QRectF& bounds) {
    // The labels placed so far, in cells of a grid over bounds, so a
    // thousand labels are each checked against their neighbours only.
    constexpr double kCell = 48;
    const int columns = std::max(1, static_cast<int>(std::ceil(bounds.width() / kCell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(bounds.height() / kCell)));
    std::vector<std::vector<QRectF>> cells(static_cast<std::size_t>(columns * rows));
    const auto cellsOf = [&](const QRectF& r) {
        const auto index = [](double at, double from, int count) {
            return std::clamp(static_cast<int>((at - from) / kCell), 0, count - 1);
        };
        std::vector<std::vector<QRectF>*> touched;
        for (int y = index(r.top(), bounds.top(), rows); y <= index(r.bottom(), bounds.top(), rows);
             ++y) {
            for (int x = index(r.left(), bounds.left(), columns);
                 x <= index(r.right(), bounds.left(), columns); ++x) {
                touched.push_back(&cells[static_cast<std::size_t>(y * columns + x)]);
            }
        }
        return touched;
    };
    std::vector<std::optional<QRectF>> placed;
    placed.reserve(wishes.size());
    for (const LabelWish& wish : wishes) {
        const QPointF& at = wish.dot;
        const double w = wish.size.width();
        const double h = wish.size.height();
        const QRectF candidates[] = {
            QRectF(at.x() + dotRadius + 2, at.y() - h / 2, w, h),
            QRectF(at.x() - dotRadius - 2 - w, at.y() - h / 2, w, h),
            // Above and below clear of the labels beside the dot.
            QRectF(at.x() - w / 2, at.y() - std::max(dotRadius, h / 2) - 1 - h, w, h),
            QRectF(at.x() - w / 2, at.y() + std::max(dotRadius, h / 2) + 1, w, h),
        };
        std::optional<QRectF> where;
        for (const QRectF& label : candidates) {
            if (!bounds.contains(label)) {
                continue;
            }
            const auto touched = cellsOf(label);
            const bool free = std::none_of(touched.begin(), touched.end(), [&label](auto* cell) {
                return std::any_of(cell->begin(), cell->end(),
                                   [&label](const QRectF& r) { return r.intersects(label); });
            });
            if (free) {
                for (auto* cell : touched) {
                    cell->push_back(label);
                }
                where = label;
                break;
            }
        }
        placed.push_back(where);
    }
    return placed;
}

const MapColours& MapColours::light() {
    static const MapColours colours{
        .sea = QColor(0xdd, 0xea, 0xf4),
        .land = QColor(0xf4, 0xf0, 0xe4),
        .coast = QColor(0x8e, 0x9a, 0xa6),
        .grid = QColor(0x7a, 0x8c, 0x9e, 110),
        .squareGrid = QColor(0x7a, 0x8c, 0x9e, 55),
        .fieldName = QColor(0x4a, 0x5a, 0x6a, 150),
        .own = QColor(0x0d, 0x47, 0xa1),
        .fresh = QColor(0xe5, 0x39, 0x35),
        .faded = QColor(0x9e, 0x9e, 0x9e, 150),
        .dotRim = QColor(255, 255, 255, 200),
        .label = QColor(0x20, 0x20, 0x20),
        .labelHalo = QColor(255, 255, 255, 190),
        .night = QColor(0x10, 0x20, 0x40, 95),
        .moonlit = QColor(0xff, 0xe0, 0x82, 60),
        .moonEdge = QColor(0xb0, 0x7a, 0x00),
        .moonMark = QColor(0xff, 0xf3, 0xc4),
        .legendBackground = QColor(255, 255, 255, 215),
    };
    return colours;
}

const MapColours& MapColours::dark() {
    static const MapColours colours{
        .sea = QColor(0x1b, 0x2a, 0x38),
        .land = QColor(0x39, 0x3e, 0x36),
        .coast = QColor(0x7a, 0x86, 0x90),
        .grid = QColor(0x9a, 0xa8, 0xb6, 80),
        .squareGrid = QColor(0x9a, 0xa8, 0xb6, 40),
        .fieldName = QColor(0xc8, 0xd0, 0xd8, 140),
        .own = QColor(0x64, 0xb5, 0xf6),
        .fresh = QColor(0xff, 0x53, 0x50),
        .faded = QColor(0x80, 0x80, 0x80, 170),
        .dotRim = QColor(0, 0, 0, 170),
        .label = QColor(0xee, 0xee, 0xee),
        .labelHalo = QColor(0x12, 0x16, 0x1a, 180),
        .night = QColor(0, 0, 0, 120),
        .moonlit = QColor(0xff, 0xe0, 0x82, 40),
        .moonEdge = QColor(0xff, 0xd5, 0x4f),
        .moonMark = QColor(0xf5, 0xf0, 0xd0),
        .legendBackground = QColor(0x22, 0x26, 0x2a, 215),
    };
    return colours;
}

const MapColours& MapColours::forPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}

QColor MapColours::band(std::size_t index) {
    // 2 m keeps the red of a map of one band; the others stand apart from it and each other.
    static const std::array<QColor, 10> colours{{
        QColor(0x8e, 0x24, 0xaa), // 6 m
        QColor(0x8d, 0x6e, 0x63), // 4 m
        QColor(0xe5, 0x39, 0x35), // 2 m
        QColor(0x1e, 0x88, 0xe5), // 70 cm
        QColor(0x43, 0xa0, 0x47), // 23 cm
        QColor(0xfb, 0x8c, 0x00), // 13 cm
        QColor(0x00, 0xac, 0xc1), // 9 cm
        QColor(0xd8, 0x1b, 0x60), // 6 cm
        QColor(0xc0, 0xa0, 0x00), // 3 cm
        QColor(0x75, 0x75, 0x75), // outside every band
    }};
    return colours[std::min(index, colours.size() - 1)];
}

StationMap::StationMap(const Stations& stations, Clock utcNow, QWidget* parent)
    : QWidget(parent), m_stations(stations), m_utcNow(std::move(utcNow)),
      m_wholeWorld(new QToolButton(this)) {
    setObjectName(QStringLiteral("stationsMap"));
    setMouseTracking(true);
    setMinimumSize(120, 60);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_wholeWorld->setObjectName(QStringLiteral("mapWholeWorld"));
    m_wholeWorld->setText(QStringLiteral("World"));
    m_wholeWorld->setToolTip(QStringLiteral("Show the whole world (Home)"));
    m_wholeWorld->setCursor(Qt::ArrowCursor);
    m_wholeWorld->setFocusPolicy(Qt::NoFocus);
    m_wholeWorld->setEnabled(false);
    connect(m_wholeWorld, &QToolButton::clicked, this, &StationMap::showWholeWorld);
}

QRectF StationMap::mapArea(const QRectF& rect) {
    const double width = std::min(rect.width(), rect.height() * 2);
    QRectF area(0, 0, width, width / 2);
    area.moveCenter(rect.center());
    return area;
}

double StationMap::scale(const QRectF& rect) const {
    return mapArea(rect).width() / 360.0 * m_zoom;
}

QPointF StationMap::place(const GeoPoint& point, const QRectF& rect) const {
    const double s = scale(rect);
    return rect.center() + QPointF((point.longitude - m_centre.longitude) * s,
                                   -(point.latitude - m_centre.latitude) * s);
}

GeoPoint StationMap::pointAt(const QPointF& at, const QRectF& rect) const {
    const double s = scale(rect);
    const QPointF d = at - rect.center();
    return {m_centre.latitude - d.y() / s, m_centre.longitude + d.x() / s};
}

QColor StationMap::ageColour(std::int64_t ageMs, const QColor& fresh, const MapColours& colours) {
    const double t = std::clamp(static_cast<double>(ageMs) / kFadedAfterMs, 0.0, 1.0);
    const QColor& faded = colours.faded;
    const auto mix = [t](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return QColor(mix(fresh.red(), faded.red()), mix(fresh.green(), faded.green()),
                  mix(fresh.blue(), faded.blue()), mix(fresh.alpha(), faded.alpha()));
}

void StationMap::keepInside() {
    const QRectF rect(QPointF(0, 0), QSizeF(size()));
    const double s = scale(rect);
    const double halfWidth = rect.width() / 2 / s;
    const double halfHeight = rect.height() / 2 / s;
    m_centre.longitude =
        halfWidth >= 180 ? 0 : std::clamp(m_centre.longitude, -180 + halfWidth, 180 - halfWidth);
    m_centre.latitude =
        halfHeight >= 90 ? 0 : std::clamp(m_centre.latitude, -90 + halfHeight, 90 - halfHeight);
    m_wholeWorld->setEnabled(m_zoom > 1);
    update();
}

void StationMap::zoomBy(double factor, const QPointF& anchor) {
    const QRectF rect(QPointF(0, 0), QSizeF(size()));
    const GeoPoint held = pointAt(anchor, rect);
    m_zoom = std::clamp(m_zoom * factor, 1.0, kLargestZoom);
    const double s = scale(rect);
    const QPointF d = anchor - rect.center();
    m_centre = {held.latitude + d.y() / s, held.longitude - d.x() / s};
    keepInside();
}

void StationMap::showAt(const GeoPoint& centre, double zoom) {
    m_zoom = std::clamp(zoom, 1.0, kLargestZoom);
    m_centre = centre;
    keepInside();
}

void StationMap::showWholeWorld() {
    showAt({}, 1);
}

void StationMap::paintBackground(QPainter& painter, const QRectF& rect,
                                 const MapColours& colours) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF world = QRectF(place({90, -180}, rect), place({-90, 180}, rect)).intersected(rect);
    painter.setClipRect(world);
    painter.fillRect(world, colours.sea);

    const double s = scale(rect);
    const QPointF origin = place({0, 0}, rect);
    QPen coast(colours.coast, 1.0);
    coast.setCosmetic(true);
    painter.setPen(coast);
    painter.setBrush(colours.land);
    painter.setTransform(QTransform(s, 0, 0, s, origin.x(), origin.y()));
    painter.drawPath(landOutlines());
    painter.setTransform(QTransform());

    // The visible part of the world, in degrees.
    const GeoPoint topLeft = pointAt(world.topLeft(), rect);
    const GeoPoint bottomRight = pointAt(world.bottomRight(), rect);
    const auto lines = [&](double step, const QColor& colour) {
        QPen pen(colour, 1.0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude;
             lon += step) {
            const double x = place({0, lon}, rect).x();
            painter.drawLine(QPointF(x, world.top()), QPointF(x, world.bottom()));
        }
        for (double lat = std::ceil(bottomRight.latitude / (step / 2)) * (step / 2);
             lat <= topLeft.latitude; lat += step / 2) {
            const double y = place({lat, 0}, rect).y();
            painter.drawLine(QPointF(world.left(), y), QPointF(world.right(), y));
        }
    };
    // Squares (2 by 1 degrees) once they are large enough to tell apart, then the fields.
    const bool squares = 2 * s >= kSquareGridPixels;
    if (squares) {
        lines(2, colours.squareGrid);
    }
    lines(20, colours.grid);

    // Names only where they fit their square or field, so they never crowd.
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(std::clamp(10 * s * 0.3, 8.0, 14.0)));
    painter.setFont(font);
    painter.setPen(colours.fieldName);
    const QFontMetricsF metrics(font);
    const auto name = [](int lonIndex, int latIndex, int lonSquare, int latSquare) {
        QString text;
        text += QChar('A' + lonIndex);
        text += QChar('A' + latIndex);
        if (lonSquare >= 0) {
            text += QChar('0' + lonSquare);
            text += QChar('0' + latSquare);
        }
        return text;
    };
    const double nameHeight = metrics.height() + 2;
    const int firstLon = std::max(0, static_cast<int>(std::floor((topLeft.longitude + 180) / 2)));
    const int lastLon =
        std::min(179, static_cast<int>(std::floor((bottomRight.longitude + 180) / 2)));
    const int firstLat = std::max(0, static_cast<int>(std::floor(bottomRight.latitude + 90)));
    const int lastLat = std::min(179, static_cast<int>(std::floor(topLeft.latitude + 90)));
    const double squareWidth = 2 * s;
    const double squareHeight = s;
    if (squares && squareWidth >= metrics.horizontalAdvance(QStringLiteral("MM00")) + 6 &&
        squareHeight >= nameHeight) {
        for (int lon = firstLon; lon <= lastLon; ++lon) {
            for (int lat = firstLat; lat <= lastLat; ++lat) {
                const QPointF corner = place({lat + 1 - 90.0, lon * 2 - 180.0}, rect);
                painter.drawText(
                    QRectF(corner, QSizeF(squareWidth, squareHeight)).adjusted(3, 1, -3, -1),
                    Qt::AlignLeft | Qt::AlignTop, name(lon / 10, lat / 10, lon % 10, lat % 10));
            }
        }
        return;
    }
    const double fieldWidth = 20 * s;
    const double fieldHeight = 10 * s;
    if (fieldWidth < metrics.horizontalAdvance(QStringLiteral("MM")) + 6 ||
        fieldHeight < nameHeight) {
        return;
    }
    for (int lon = firstLon / 10; lon <= lastLon / 10; ++lon) {
        for (int lat = firstLat / 10; lat <= lastLat / 10; ++lat) {
            const QPointF corner = place({(lat + 1) * 10 - 90.0, lon * 20 - 180.0}, rect);
            // Zoomed in, a field's name stands at the corner of its part in sight.
            const QRectF field = QRectF(corner, QSizeF(fieldWidth, fieldHeight)).intersected(world);
            if (field.width() >= metrics.horizontalAdvance(QStringLiteral("MM")) + 6 &&
                field.height() >= nameHeight) {
                painter.drawText(field.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop,
                                 name(lon, lat, -1, -1));
            }
        }
    }
}

QImage StationMap::skyShading(const QRectF& rect, qreal ratio, UtcTime minute,
                              const MapColours& colours) const {
    const Sky sky = skyAt(minute);
    const double moonDistance = length(sky.moon);
    const Vector3 moon{sky.moon.x / moonDistance, sky.moon.y / moonDistance,
                       sky.moon.z / moonDistance};
    const double moonReach = std::cos(moonHorizonReach(sky.moon));
    const QSize pixels = (rect.size() * ratio / kSkyCoarseness).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double step = static_cast<double>(kSkyCoarseness) / ratio;
    std::vector<double> cosLon(static_cast<std::size_t>(pixels.width()));
    std::vector<double> sinLon(cosLon.size());
    std::vector<bool> inWorld(cosLon.size());
    for (int x = 0; x < pixels.width(); ++x) {
        const GeoPoint p = pointAt(rect.topLeft() + QPointF((x + 0.5) * step, 0), rect);
        cosLon[static_cast<std::size_t>(x)] = std::cos(p.longitude * kRadians);
        sinLon[static_cast<std::size_t>(x)] = std::sin(p.longitude * kRadians);
        inWorld[static_cast<std::size_t>(x)] = p.longitude >= -180 && p.longitude <= 180;
    }
    const double twilight = std::sin(kTwilightDegrees * kRadians);
    for (int y = 0; y < pixels.height(); ++y) {
        const GeoPoint p = pointAt(rect.topLeft() + QPointF(0, (y + 0.5) * step), rect);
        if (p.latitude < -90 || p.latitude > 90) {
            continue;
        }
        const double cosLat = std::cos(p.latitude * kRadians);
        const double sinLat = std::sin(p.latitude * kRadians);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const auto i = static_cast<std::size_t>(x);
            if (!inWorld[i]) {
                continue;
            }
            const Vector3 up{cosLat * cosLon[i], cosLat * sinLon[i], sinLat};
            const double sunHeight = up.x * sky.sun.x + up.y * sky.sun.y + up.z * sky.sun.z;
            QRgb pixel = premultipliedAt(colours.night, -sunHeight / twilight);
            if (up.x * moon.x + up.y * moon.y + up.z * moon.z >= moonReach) {
                pixel = over(premultipliedAt(colours.moonlit, 1), pixel);
            }
            line[x] = pixel;
        }
    }
    image.setDevicePixelRatio(ratio / kSkyCoarseness);
    return image;
}

void StationMap::paintMoon(QPainter& painter, const QRectF& rect, UtcTime minute,
                           const MapColours& colours) const {
    const Sky sky = skyAt(minute);
    const GeoPoint below = pointBelow(sky.moon);
    const double reach = moonHorizonReach(sky.moon);
    // The edge of the part where the Moon is up, split where it crosses the 180th meridian.
    QPen edge(colours.moonEdge, 1.5, Qt::DashLine);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    QPolygonF piece;
    double lastLongitude = 0;
    for (int degree = 0; degree <= 360; degree += 2) {
        const GeoPoint p = destination(below, reach, degree * kRadians);
        if (!piece.isEmpty() && std::abs(p.longitude - lastLongitude) > 180) {
            painter.drawPolyline(piece);
            piece.clear();
        }
        piece << place(p, rect);
        lastLongitude = p.longitude;
    }
    painter.drawPolyline(piece);

    const QPointF at = place(below, rect);
    painter.setPen(QPen(colours.moonEdge, 1.5));
    painter.setBrush(colours.moonMark);
    painter.drawEllipse(at, 6, 6);
}

double StationMap::dotRadius(const QRectF& rect) const {
    return std::clamp(mapArea(rect).height() / 90.0, 3.0, 7.0);
}

const QImage& StationMap::dotImage(int colourIndex, const QColor& colour, int step, double radius,
                                   qreal ratio, const MapColours& colours) const {
    const bool dark = &colours == &MapColours::dark();
    if (m_dotsRadius != radius || m_dotsRatio != ratio || m_dotsDark != dark) {
        m_dots.clear();
        m_dotsRadius = radius;
        m_dotsRatio = ratio;
        m_dotsDark = dark;
    }
    QImage& dot = m_dots[{colourIndex, step}];
    if (dot.isNull()) {
        // Room for the rim, in whole device pixels on either side of the centre.
        const int pixels = 2 * static_cast<int>(std::ceil((radius + 1) * ratio)) + 1;
        const QPointF centre(pixels / ratio / 2, pixels / ratio / 2);
        dot = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        dot.setDevicePixelRatio(ratio);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colours.dotRim, 1.0));
        painter.setBrush(ageColour(step * kDotAgeStepMs, colour, colours));
        painter.drawEllipse(centre, radius, radius);
    }
    return dot;
}

void StationMap::paintStations(QPainter& painter, const QRectF& rect,
                               const MapColours& colours) const {
    const auto& all = m_stations.stations();
    const UtcTime now = m_utcNow();
    const qreal ratio = painter.device()->devicePixelRatioF();
    const double radius = dotRadius(rect);
    const QRectF world = QRectF(place({90, -180}, rect), place({-90, 180}, rect)).intersected(rect);
    const QRectF inSight = world.adjusted(-radius, -radius, radius, radius);

    struct Shown {
        std::size_t index;
        QPointF at;
        std::size_t band;
    };
    std::vector<Shown> shown;
    shown.reserve(all.size());
    std::vector<bool> bandsHeard(bandPlan().size() + 1, false);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto there = locatorCentre(all[i].locator);
        if (!there) {
            continue;
        }
        const std::size_t band = bandIndex(all[i]);
        bandsHeard[band] = true;
        const QPointF at = place(*there, rect);
        if (inSight.contains(at)) {
            shown.push_back({i, at, band});
        }
    }
    const bool byBand = std::count(bandsHeard.begin(), bandsHeard.end() - 1, true) > 1;

    // Oldest first, so the freshest dots lie on top.
    std::sort(shown.begin(), shown.end(), [&all](const Shown& a, const Shown& b) {
        return all[a.index].lastHeard < all[b.index].lastHeard;
    });
    // Each dot on the device's pixel grid, where its image is drawn untouched.
    const auto devicePixel = [ratio](double x) { return std::round(x * ratio) / ratio; };
    for (const Shown& s : shown) {
        const std::int64_t age = (now - all[s.index].lastHeard).count();
        const int step =
            static_cast<int>(std::clamp<std::int64_t>(age / kDotAgeStepMs, 0, kDotAgeSteps));
        const int colourIndex = byBand ? static_cast<int>(s.band) : -1;
        const QImage& dot = dotImage(colourIndex, byBand ? MapColours::band(s.band) : colours.fresh,
                                     step, radius, ratio, colours);
        const double half = dot.width() / ratio / 2;
        painter.drawImage(QPointF(devicePixel(s.at.x() - half), devicePixel(s.at.y() - half)), dot);
    }

    // The callsigns, newest first, each where it overlaps none placed before.
    QFont font = painter.font();
    font.setPixelSize(kLabelPixels);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double height = metrics.height();
    std::vector<LabelWish> wishes;
    std::vector<QString> texts;
    wishes.reserve(shown.size());
    texts.reserve(shown.size());
    for (auto s = shown.rbegin(); s != shown.rend(); ++s) {
        texts.push_back(fromLocal8Bit(all[s->index].callsign));
        wishes.push_back({s->at, QSizeF(metrics.horizontalAdvance(texts.back()) + 4, height)});
    }
    const auto labels = placeLabels(wishes, radius, world);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i]) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colours.labelHalo);
            painter.drawRoundedRect(*labels[i], 2, 2);
            painter.setPen(colours.label);
            painter.drawText(*labels[i], Qt::AlignCenter, texts[i]);
        }
    }

    if (const auto& own = m_stations.ownPosition()) {
        const QPointF at = place(*own, rect);
        QPen mark(colours.own, 2.0);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, radius + 2, radius + 2);
        painter.drawLine(at - QPointF(radius + 5, 0), at + QPointF(radius + 5, 0));
        painter.drawLine(at - QPointF(0, radius + 5), at + QPointF(0, radius + 5));
    }

    if (byBand) {
        // Which colour is which band, in the lower left corner.
        std::vector<std::size_t> bands;
        for (std::size_t b = 0; b < bandsHeard.size(); ++b) {
            if (bandsHeard[b]) {
                bands.push_back(b);
            }
        }
        const auto nameOf = [](std::size_t b) {
            const auto plan = bandPlan();
            return b < plan.size()
                       ? QString::fromLatin1(plan[b].name.data(),
                                             static_cast<qsizetype>(plan[b].name.size()))
                       : QStringLiteral("other");
        };
        double width = 0;
        for (const std::size_t b : bands) {
            width = std::max(width, metrics.horizontalAdvance(nameOf(b)));
        }
        const double line = height + 2;
        const QRectF box(world.left() + 6,
                         world.bottom() - 6 - line * static_cast<double>(bands.size()) - 6,
                         width + 28, line * static_cast<double>(bands.size()) + 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.legendBackground);
        painter.drawRoundedRect(box, 3, 3);
        for (std::size_t n = 0; n < bands.size(); ++n) {
            const double y = box.top() + 3 + line * static_cast<double>(n);
            painter.setPen(QPen(colours.dotRim, 1.0));
            painter.setBrush(MapColours::band(bands[n]));
            painter.drawEllipse(QPointF(box.left() + 10, y + line / 2), 4, 4);
            painter.setPen(colours.label);
            painter.drawText(QRectF(box.left() + 20, y, width + 6, line),
                             Qt::AlignLeft | Qt::AlignVCenter, nameOf(bands[n]));
        }
    }
}

void StationMap::paintMap(QPainter& painter, const QRectF& rect) const {
    const MapColours& colours = MapColours::forPalette(palette());
    // The land and the grid change only with the view: drawn once for it, in
    // the device's own pixels so they stay sharp at any scale.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const View view{rect.size(),
                    ratio,
                    m_zoom,
                    m_centre.longitude,
                    m_centre.latitude,
                    &colours == &MapColours::dark()};
    if (m_background.isNull() || m_backgroundView != view) {
        const QSize pixels = (rect.size() * ratio).toSize();
        m_background = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_background.setDevicePixelRatio(ratio);
        m_background.fill(Qt::transparent);
        m_backgroundView = view;
        QPainter background(&m_background);
        background.setFont(painter.font());
        paintBackground(background, QRectF(QPointF(0, 0), rect.size()), colours);
    }
    // Day and night, and the Moon, move on by the minute.
    const UtcTime minute = std::chrono::floor<std::chrono::minutes>(m_utcNow());
    if (m_sky.isNull() || !m_skyView || m_skyView->first != view || m_skyView->second != minute) {
        m_sky = skyShading(QRectF(QPointF(0, 0), rect.size()), ratio, minute, colours);
        m_skyView.emplace(view, minute);
    }
    painter.save();
    painter.drawImage(rect.topLeft(), m_background);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect.topLeft(), rect.size()), m_sky);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF world = QRectF(place({90, -180}, rect), place({-90, 180}, rect)).intersected(rect);
    painter.setClipRect(world);
    paintMoon(painter, rect, minute, colours);
    paintStations(painter, rect, colours);
    painter.restore();
}

std::optional<std::size_t> StationMap::stationAt(const QPointF& point) const {
    const QRectF rect(QPointF(0, 0), QSizeF(size()));
    const double reach = dotRadius(rect) + 2;
    std::optional<std::size_t> nearest;
    double best = reach * reach;
    const auto& all = m_stations.stations();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto there = locatorCentre(all[i].locator);
        if (!there) {
            continue;
        }
        const QPointF d = place(*there, rect) - point;
        const double distance = d.x() * d.x() + d.y() * d.y();
        // Among dots on one spot, the freshest: the one drawn on top.
        if (distance < best ||
            (nearest && distance == best && all[i].lastHeard > all[*nearest].lastHeard)) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

void StationMap::paintEvent(QPaintEvent*) {
    // Beside the map the window's own background shows.
    QPainter painter(this);
    paintMap(painter, QRectF(rect()));
}

void StationMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize button = m_wholeWorld->sizeHint();
    m_wholeWorld->setGeometry(width() - button.width() - 4, 4, button.width(), button.height());
    keepInside();
}

void StationMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->position();
        m_pressedCentre = m_centre;
        m_dragged = false;
    }
    QWidget::mousePressEvent(event);
}

void StationMap::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressedAt && (event->buttons() & Qt::LeftButton)) {
        const QPointF moved = event->position() - *m_pressedAt;
        if (m_dragged || moved.manhattanLength() > kDragPixels) {
            if (!m_dragged) {
                m_dragged = true;
                setCursor(Qt::ClosedHandCursor);
            }
            const double s = scale(QRectF(QPointF(0, 0), QSizeF(size())));
            m_centre = {m_pressedCentre.latitude + moved.y() / s,
                        m_pressedCentre.longitude - moved.x() / s};
            keepInside();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void StationMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_pressedAt) {
        if (!m_dragged) {
            if (const auto station = stationAt(event->position())) {
                emit stationClicked(*station);
            }
        }
        m_pressedAt.reset();
        m_dragged = false;
        setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void StationMap::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) {
        zoomBy(std::pow(kZoomStep, steps), event->position());
    }
    event->accept();
}

bool StationMap::isKeyOfTheMap(const QKeyEvent& key) const {
    return key.matches(QKeySequence::ZoomIn) || key.matches(QKeySequence::ZoomOut) ||
           (key.modifiers() == Qt::ControlModifier && key.key() == Qt::Key_Equal) ||
           (key.modifiers() == Qt::NoModifier && key.key() == Qt::Key_Home);
}

void StationMap::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    if (event->matches(QKeySequence::ZoomIn) ||
        (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Equal)) {
        zoomBy(kZoomStep, middle);
    } else if (event->matches(QKeySequence::ZoomOut)) {
        zoomBy(1 / kZoomStep, middle);
    } else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Home) {
        showWholeWorld();
    } else {
        QWidget::keyPressEvent(event);
    }
}

bool StationMap::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        isKeyOfTheMap(*static_cast<QKeyEvent*>(event))) {
        // The map's zoom, not the panes' font: the window's shortcuts wait.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QRectF rect(QPointF(0, 0), QSizeF(size()));
        const UtcTime minute = std::chrono::floor<std::chrono::minutes>(m_utcNow());
        const QPointF moon = place(pointBelow(skyAt(minute).moon), rect);
        if (const auto station = stationAt(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               stationTip(m_stations.stations()[*station], m_utcNow()), this);
        } else if (QLineF(moon, help->pos()).length() <= 8) {
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("The Moon stands overhead here; within the dashed "
                                              "line it is above the horizon"),
                               this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace telvaro
