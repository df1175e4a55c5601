// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/stations_table_model.h"

#include "base/text.h"
#include "base/time_texts.h"
#include "core/band_plan.h"
#include "core/call_highlights.h"
#include "core/stations.h"
#include "core/stations_csv.h"
#include "core/stations_moon.h"
#include "gui/status_view.h"
#include "qt/local_text.h"

#include <QApplication>
#include <QPalette>

namespace telvaro {

namespace {

QString clockText(UtcTime time) {
    return QString::fromLatin1(clockTime(time));
}

QString reportText(const Stations::Station& s) {
    QString text = fromLocal8Bit(reportStateText(s));
    if (s.report == Stations::ReportState::Sent && s.sentAt) {
        text += QLatin1Char(' ') + clockText(*s.sentAt);
    } else if (s.report == Stations::ReportState::Suppressed && s.sentAt) {
        // The report that holds the repeat back.
        text += QStringLiteral(" (sent %1)").arg(clockText(*s.sentAt));
    }
    return text;
}

QString modesText(const Stations::Station& s) {
    QStringList modes;
    for (const std::string& mode : s.modes) {
        modes << fromLocal8Bit(mode);
    }
    return modes.join(QLatin1Char(' '));
}

QString bandText(const Stations::Station& s) {
    const auto band = bandOf(s.frequencyHz);
    return band ? QString::fromLatin1(band->name.data(), static_cast<qsizetype>(band->name.size()))
                : QString();
}

QVariant display(const Stations::Station& s, const StationsMoon::Entry& moon, UtcTime moonTime,
                 int column) {
    switch (column) {
    case StationsTableModel::LastHeard:
        return clockText(s.lastHeard);
    case StationsTableModel::Callsign:
        return fromLocal8Bit(s.callsign);
    case StationsTableModel::Locator:
        return fromLocal8Bit(s.locator);
    case StationsTableModel::Km:
        return s.path ? QVariant(QString::number(wholeKm(s.path->km))) : QVariant(QString());
    case StationsTableModel::Bearing:
        return s.path ? QVariant(QString::number(wholeBearing(s.path->bearing)) + u'\u00B0')
                      : QVariant(QString());
    case StationsTableModel::MHz:
        return s.frequencyHz > 0 ? fromLocal8Bit(megahertz(s.frequencyHz)) : QString();
    case StationsTableModel::Band:
        return bandText(s);
    case StationsTableModel::Mode:
        return modesText(s);
    case StationsTableModel::Snr:
        if (!s.lastSnr) {
            return QString();
        }
        return QStringLiteral("%1 / %2").arg(*s.lastSnr).arg(*s.bestSnr);
    case StationsTableModel::Decodes:
        return QString::number(s.decodes);
    case StationsTableModel::Report:
        return reportText(s);
    case StationsTableModel::MoonElevation:
        return moon.elevation ? QString::fromStdString(tenths(*moon.elevation)) + u'\u00B0'
                              : QString();
    case StationsTableModel::MoonWindow:
        return moon.window ? fromLocal8Bit(moonWindowText(*moon.window, moonTime)) : QString();
    }
    return {};
}

/**
 * Workable first: those whose window closes soonest, then those whose
 * window opens soonest, then the rest.
 */
qlonglong windowOrder(const StationsMoon::Entry& moon, UtcTime moonTime) {
    constexpr qlonglong kLater = 1LL << 40;
    constexpr qlonglong kNotTonight = 1LL << 50;
    constexpr qlonglong kUnknown = 1LL << 51;
    if (!moon.window) {
        return kUnknown;
    }
    const MoonWindow& w = *moon.window;
    switch (w.when) {
    case MoonWindow::When::Now:
        return w.end ? (*w.end - moonTime).count() : kLater - 1;
    case MoonWindow::When::Later:
        return kLater + (*w.start - moonTime).count();
    case MoonWindow::When::NotWithinSpan:
        break;
    }
    return kNotTonight;
}

QVariant sortKey(const Stations::Station& s, const StationsMoon::Entry& moon, UtcTime moonTime,
                 int column) {
    switch (column) {
    case StationsTableModel::LastHeard:
        return QVariant::fromValue<qlonglong>(s.lastHeard.time_since_epoch().count());
    case StationsTableModel::Km:
        return s.path ? s.path->km : -1.0;
    case StationsTableModel::Bearing:
        return s.path ? s.path->bearing : -1.0;
    case StationsTableModel::MHz:
    case StationsTableModel::Band:
        return QVariant::fromValue<qlonglong>(s.frequencyHz);
    case StationsTableModel::Snr:
        return s.lastSnr ? *s.lastSnr : -1000;
    case StationsTableModel::Decodes:
        return QVariant::fromValue<qulonglong>(s.decodes);
    case StationsTableModel::MoonElevation:
        return moon.elevation ? *moon.elevation : -1000.0;
    case StationsTableModel::MoonWindow:
        return windowOrder(moon, moonTime);
    default:
        return display(s, moon, moonTime, column);
    }
}

} // namespace

StationsTableModel::StationsTableModel(const Stations& stations, const StationsMoon& moon,
                                       QObject* parent)
    : QAbstractTableModel(parent), m_stations(stations), m_moon(moon) {
    refresh();
}

void StationsTableModel::refresh() {
    const auto& all = m_stations.stations();
    const int known = m_rows;
    if (static_cast<int>(all.size()) > known) {
        beginInsertRows({}, known, static_cast<int>(all.size()) - 1);
        m_rows = static_cast<int>(all.size());
        endInsertRows();
    }
    // Runs of changed rows, each announced once.
    int first = -1;
    for (int row = 0; row <= known; ++row) {
        const bool changed = row < known && all[static_cast<std::size_t>(row)].revision > m_seen;
        if (changed && first < 0) {
            first = row;
        } else if (!changed && first >= 0) {
            emit dataChanged(index(first, 0), index(row - 1, kColumns - 1));
            first = -1;
        }
    }
    m_seen = m_stations.revision();
    if (m_moon.wholeUpdates() != m_moonSeen && m_rows > 0) {
        emit dataChanged(index(0, MoonElevation), index(m_rows - 1, MoonWindow));
    }
    m_moonSeen = m_moon.wholeUpdates();
}

void StationsTableModel::showHighlights(const CallHighlights& highlights) {
    m_highlights = &highlights;
    m_highlightsWatch = highlights.changed.connect([this] {
        if (m_rows > 0) {
            emit dataChanged(index(0, 0), index(m_rows - 1, kColumns - 1),
                             {Qt::BackgroundRole, Qt::ForegroundRole});
        }
    });
}

int StationsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int StationsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant StationsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const Stations::Station& s = m_stations.stations()[row];
    static const StationsMoon::Entry noMoon;
    const StationsMoon::Entry& moon =
        row < m_moon.entries().size() ? m_moon.entries()[row] : noMoon;
    // What the listening programs know of the caller; the report's cell
    // still tells what became of the report.
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && index.column() != Report &&
        m_highlights != nullptr) {
        if (const CallHighlights::Colours* colours = m_highlights->find(s.callsign)) {
            const CallHighlights::Rgba& c =
                role == Qt::BackgroundRole ? colours->background : colours->text;
            return QBrush(QColor(c.red, c.green, c.blue, c.alpha));
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return display(s, moon, m_moon.time(), index.column());
    case kSortRole:
        return sortKey(s, moon, m_moon.time(), index.column());
    case Qt::ToolTipRole:
        // The report's column takes the room the others leave, so it may be cut.
        return index.column() == Report ? QVariant(reportText(s)) : QVariant();
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case Km:
        case Bearing:
        case MHz:
        case Snr:
        case Decodes:
        case MoonElevation:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::ForegroundRole:
        if (s.report == Stations::ReportState::Waiting) {
            return QApplication::palette().brush(QPalette::PlaceholderText);
        }
        if (s.report == Stations::ReportState::Failed ||
            s.report == Stations::ReportState::Dropped) {
            return QBrush(severityColours(Severity::Warning)->text);
        }
        return {};
    case Qt::BackgroundRole:
        if (s.report == Stations::ReportState::Failed ||
            s.report == Stations::ReportState::Dropped) {
            return QBrush(severityColours(Severity::Warning)->background);
        }
        return {};
    default:
        return {};
    }
}

QVariant StationsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole &&
        section == MoonElevation) {
        // The first click puts the highest Moon first, as it puts the windows
        // workable soonest first.
        return QVariant::fromValue(static_cast<int>(Qt::DescendingOrder));
    }
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        switch (section) {
        case Band:
            return QStringLiteral("The band, from the frequency by the IARU band plans' edges");
        case MoonElevation:
            return QStringLiteral("The Moon's elevation at the station's locator now");
        case MoonWindow:
            return QStringLiteral("When the Moon is up at both ends: above your horizon and the "
                                  "station's (0 degrees)");
        default:
            return {};
        }
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case LastHeard:
        return QStringLiteral("UTC");
    case Callsign:
        return QStringLiteral("Callsign");
    case Locator:
        return QStringLiteral("Locator");
    case Km:
        return QStringLiteral("km");
    case Bearing:
        return QStringLiteral("Bearing");
    case MHz:
        return QStringLiteral("MHz");
    case Band:
        return QStringLiteral("Band");
    case Mode:
        return QStringLiteral("Mode");
    case Snr:
        return QStringLiteral("SNR last/best");
    case Decodes:
        return QStringLiteral("Decodes");
    case Report:
        return QStringLiteral("Report");
    case MoonElevation:
        return QStringLiteral("Moon el");
    case MoonWindow:
        return QStringLiteral("Moon window");
    }
    return {};
}

StationsFilter::StationsFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(StationsTableModel::kSortRole);
    setDynamicSortFilter(true);
}

void StationsFilter::setFilterText(const QString& text) {
    m_text = text.trimmed();
    invalidateFilter();
}

bool StationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_text.isEmpty()) {
        return true;
    }
    for (const int column :
         {StationsTableModel::Callsign, StationsTableModel::Locator, StationsTableModel::Band}) {
        const QString value =
            sourceModel()->index(sourceRow, column, sourceParent).data().toString();
        if (value.contains(m_text, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace telvaro
