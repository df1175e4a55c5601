// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/station_map.h"

#include "core/stations.h"
#include "core/stations_csv.h"
#include "gui/local_text.h"

#include <QDataStream>
#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <vector>

// Resources of a static library are registered by hand, outside any namespace.
static void initMapResources() {
    Q_INIT_RESOURCE(telvaro);
}

namespace telvaro {

namespace {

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

/** Degrees (longitude, minus latitude) to the map within area. */
QTransform degreesTo(const QRectF& area) {
    return QTransform(area.width() / 360.0, 0, 0, area.height() / 180.0, area.center().x(),
                      area.center().y());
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

} // namespace

MapColours MapColours::light() {
    return {
        QColor(0xdd, 0xea, 0xf4),      QColor(0xf4, 0xf0, 0xe4),      QColor(0x8e, 0x9a, 0xa6),
        QColor(0x7a, 0x8c, 0x9e, 110), QColor(0x4a, 0x5a, 0x6a, 150), QColor(0x0d, 0x47, 0xa1),
        QColor(0xe5, 0x39, 0x35),      QColor(0x9e, 0x9e, 0x9e, 150), QColor(255, 255, 255, 200)};
}

MapColours MapColours::dark() {
    // A night sea, land a shade lighter, lines and names pale: bright
    // enough to read, dim beside the dots.
    return {
        QColor(0x16, 0x21, 0x2c),     QColor(0x35, 0x3b, 0x34),      QColor(0x78, 0x86, 0x92),
        QColor(0x9c, 0xae, 0xc0, 70), QColor(0xc4, 0xd0, 0xdc, 140), QColor(0x64, 0xb5, 0xf6),
        QColor(0xff, 0x52, 0x52),     QColor(0x90, 0x90, 0x90, 170), QColor(0x0a, 0x0e, 0x12, 200)};
}

MapColours MapColours::forPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}

StationMap::StationMap(const Stations& stations, Clock utcNow, QWidget* parent)
    : QWidget(parent), m_stations(stations), m_utcNow(std::move(utcNow)),
      m_colours(MapColours::forPalette(palette())) {
    setObjectName(QStringLiteral("stationsMap"));
    setMouseTracking(true);
    setMinimumSize(120, 60);
}

QRectF StationMap::mapArea(const QRectF& rect) {
    const double width = std::min(rect.width(), rect.height() * 2);
    QRectF area(0, 0, width, width / 2);
    area.moveCenter(rect.center());
    return area;
}

QPointF StationMap::place(const GeoPoint& point, const QRectF& rect) {
    const QRectF area = mapArea(rect);
    return degreesTo(area).map(QPointF(point.longitude, -point.latitude));
}

QColor StationMap::ageColour(std::int64_t ageMs) const {
    const QColor& fresh = m_colours.fresh;
    const QColor& faded = m_colours.faded;
    const double t = std::clamp(static_cast<double>(ageMs) / kFadedAfterMs, 0.0, 1.0);
    const auto mix = [t](int fresh, int faded) {
        return static_cast<int>(std::lround(fresh + (faded - fresh) * t));
    };
    return QColor(mix(fresh.red(), faded.red()), mix(fresh.green(), faded.green()),
                  mix(fresh.blue(), faded.blue()), mix(fresh.alpha(), faded.alpha()));
}

const std::vector<QImage>& StationMap::dotImages(double radius, qreal ratio) const {
    if (m_dots.empty() || m_dotsRadius != radius || m_dots.front().devicePixelRatio() != ratio) {
        m_dots.clear();
        m_dotsRadius = radius;
        // Room for the rim, in whole device pixels on either side of the centre.
        const int pixels = 2 * static_cast<int>(std::ceil((radius + 1) * ratio)) + 1;
        const QPointF centre(pixels / ratio / 2, pixels / ratio / 2);
        QPen rim(m_colours.dotRim, 1.0);
        for (int step = 0; step <= kDotAgeSteps; ++step) {
            QImage dot(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            dot.setDevicePixelRatio(ratio);
            dot.fill(Qt::transparent);
            QPainter painter(&dot);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(rim);
            painter.setBrush(ageColour(step * kDotAgeStepMs));
            painter.drawEllipse(centre, radius, radius);
            m_dots.push_back(std::move(dot));
        }
    }
    return m_dots;
}

double StationMap::dotRadius(const QRectF& area) const {
    return std::clamp(area.height() / 90.0, 3.0, 7.0);
}

void StationMap::paintBackground(QPainter& painter, const QRectF& area) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, m_colours.sea);

    const QTransform toMap = degreesTo(area);
    QPen coast(m_colours.coast, 1.0);
    coast.setCosmetic(true);
    painter.setPen(coast);
    painter.setBrush(m_colours.land);
    painter.setTransform(toMap, true);
    painter.drawPath(landOutlines());
    painter.setTransform(QTransform());

    // The fields: 20 degrees of longitude by 10 of latitude, named AA to RR.
    QPen grid(m_colours.grid, 1.0);
    grid.setCosmetic(true);
    painter.setPen(grid);
    const double fieldWidth = area.width() / 18;
    const double fieldHeight = area.height() / 18;
    for (int i = 1; i < 18; ++i) {
        painter.drawLine(QPointF(area.left() + i * fieldWidth, area.top()),
                         QPointF(area.left() + i * fieldWidth, area.bottom()));
        painter.drawLine(QPointF(area.left(), area.top() + i * fieldHeight),
                         QPointF(area.right(), area.top() + i * fieldHeight));
    }
    if (fieldHeight >= 14) {
        QFont font = painter.font();
        font.setPixelSize(static_cast<int>(std::clamp(fieldHeight * 0.3, 8.0, 14.0)));
        painter.setFont(font);
        painter.setPen(m_colours.fieldName);
        for (int lon = 0; lon < 18; ++lon) {
            for (int lat = 0; lat < 18; ++lat) {
                const QRectF field(area.left() + lon * fieldWidth,
                                   area.bottom() - (lat + 1) * fieldHeight, fieldWidth,
                                   fieldHeight);
                const char name[3] = {static_cast<char>('A' + lon), static_cast<char>('A' + lat),
                                      0};
                painter.drawText(field.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop,
                                 QString::fromLatin1(name));
            }
        }
    }
}

void StationMap::paintMap(QPainter& painter, const QRectF& rect) const {
    const QRectF area = mapArea(rect);
    // The land and the grid change only with the map's size: drawn once for
    // it, in the device's own pixels so they stay sharp at any scale.
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (m_background.isNull() || m_backgroundSize != area.size() ||
        m_background.devicePixelRatio() != ratio) {
        const QSize pixels = (area.size() * ratio).toSize();
        m_background = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_background.setDevicePixelRatio(ratio);
        m_backgroundSize = area.size();
        QPainter background(&m_background);
        background.setFont(painter.font());
        paintBackground(background, QRectF(QPointF(0, 0), area.size()));
    }
    painter.save();
    painter.drawImage(area.topLeft(), m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);

    // Oldest first, so the freshest dots lie on top.
    const auto& all = m_stations.stations();
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&all](std::size_t a, std::size_t b) { return all[a].lastHeard < all[b].lastHeard; });
    const UtcTime now = m_utcNow();
    const double radius = dotRadius(area);
    const std::vector<QImage>& dots = dotImages(radius, ratio);
    // Each dot on the device's pixel grid, where its image is drawn untouched.
    const auto devicePixel = [ratio](double x) { return std::round(x * ratio) / ratio; };
    for (const std::size_t i : order) {
        const auto there = locatorCentre(all[i].locator);
        if (!there) {
            continue;
        }
        const std::int64_t age = (now - all[i].lastHeard).count();
        const auto step = static_cast<std::size_t>(
            std::clamp<std::int64_t>(age / kDotAgeStepMs, 0, kDotAgeSteps));
        const QImage& dot = dots[step];
        const QPointF at = place(*there, rect);
        const double half = dot.width() / ratio / 2;
        painter.drawImage(QPointF(devicePixel(at.x() - half), devicePixel(at.y() - half)), dot);
    }

    if (const auto& own = m_stations.ownPosition()) {
        const QPointF at = place(*own, rect);
        QPen mark(m_colours.own, 2.0);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(at, radius + 2, radius + 2);
        painter.drawLine(at - QPointF(radius + 5, 0), at + QPointF(radius + 5, 0));
        painter.drawLine(at - QPointF(0, radius + 5), at + QPointF(0, radius + 5));
    }
    painter.restore();
}

std::optional<std::size_t> StationMap::stationAt(const QPointF& point) const {
    const QRectF rect(QPointF(0, 0), QSizeF(size()));
    const double reach = dotRadius(mapArea(rect)) + 2;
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

void StationMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (const auto station = stationAt(event->position())) {
            emit stationClicked(*station);
        }
    }
    QWidget::mousePressEvent(event);
}

void StationMap::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_colours = MapColours::forPalette(palette());
        // Drawn again in the new colours.
        m_background = QImage();
        m_dots.clear();
        update();
    }
}

bool StationMap::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto station = stationAt(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               stationTip(m_stations.stations()[*station], m_utcNow()), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace telvaro
