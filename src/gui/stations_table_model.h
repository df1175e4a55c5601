// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstdint>

namespace telvaro {

class CallHighlights;
class Stations;
class StationsMoon;

/**
 * The stations as table rows, one for each entry of the core's model and in
 * its order, so a row stays the same station for the whole run, with the
 * Moon's columns beside them. refresh() brings the table up to the model:
 * new rows are inserted, and only the rows that changed are announced (all
 * of the Moon's columns after the Moon's minute update), so a sorting proxy
 * in front keeps the operator's sort and selection.
 */
class StationsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        LastHeard,
        Callsign,
        Locator,
        Km,
        Bearing,
        MHz,
        Band,
        Mode,
        Snr,
        Decodes,
        Report,
        MoonElevation,
        MoonWindow,
    };
    static constexpr int kColumns = MoonWindow + 1;
    /** The value a column sorts by: numbers as numbers, times in milliseconds. */
    static constexpr int kSortRole = Qt::UserRole;

    /** The stations and their Moon must outlive the table model. */
    StationsTableModel(const Stations& stations, const StationsMoon& moon,
                       QObject* parent = nullptr);

    void refresh();
    /**
     * Draws each row in the colours the highlights ask for its callsign
     * (all but the report's cell, which keeps its own), following their
     * changes. They must outlive the model.
     */
    void showHighlights(const CallHighlights& highlights);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Stations& m_stations;
    const StationsMoon& m_moon;
    const CallHighlights* m_highlights = nullptr;
    Connection m_highlightsWatch;
    int m_rows = 0;
    /** The Moon's whole updates at the last refresh. */
    std::uint64_t m_moonSeen = 0;
    /** The model's revision at the last refresh: rows changed since have a later one. */
    std::uint64_t m_seen = 0;
};

/** Sorts by kSortRole and keeps the rows whose callsign, locator or band holds the filter text. */
class StationsFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit StationsFilter(QObject* parent = nullptr);
    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_text;
};

} // namespace telvaro
