// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstdint>

namespace telvaro {

class CallHighlights;
class Stations;

/**
 * The stations as table rows, one for each entry of the core's model and in
 * its order, so a row stays the same station for the whole run. refresh()
 * brings the table up to the model: new rows are inserted, and only the rows
 * that changed are announced, so a sorting proxy in front keeps the
 * operator's sort and selection.
 */
class StationsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { LastHeard, Callsign, Locator, Km, Bearing, MHz, Mode, Snr, Decodes, Report };
    static constexpr int kColumns = Report + 1;
    /** The value a column sorts by: numbers as numbers, times in milliseconds. */
    static constexpr int kSortRole = Qt::UserRole;

    /** The stations must outlive the table model. */
    explicit StationsTableModel(const Stations& stations, QObject* parent = nullptr);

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
    const CallHighlights* m_highlights = nullptr;
    Connection m_highlightsWatch;
    int m_rows = 0;
    /** The model's revision at the last refresh: rows changed since have a later one. */
    std::uint64_t m_seen = 0;
};

/** Sorts by kSortRole and keeps the rows whose callsign or locator holds the filter text. */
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
