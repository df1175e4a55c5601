// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;

namespace telvaro {

class CallHighlights;
class Stations;
class StationsFilter;
class StationsTableModel;

/**
 * The "Stations" tab: a filter box, the Export... button and the table of
 * the stations, newest first until the operator sorts otherwise. Ctrl+C
 * copies the selected rows as tab-separated text.
 */
class StationsView : public QWidget {
    Q_OBJECT

public:
    /** Hands the stations' indices, in the table's order, to the export. */
    using Export = std::function<void(const std::vector<std::size_t>&)>;

    /** The stations must outlive the view. */
    StationsView(const Stations& stations, Export exportRows, QWidget* parent = nullptr);

    /** Draws the rows in the colours asked for their callsigns; they must outlive the view. */
    void showHighlights(const CallHighlights& highlights);
    /**
     * Brings the table up to the stations, keeping sort, selection and the
     * rows in sight, and sizes its columns to what they show now.
     */
    void refresh();
    /** Selects the station and shows its row, clearing the filter if it hides it. */
    void selectStation(std::size_t index);
    /** The stations' indices in the order the table shows them. */
    std::vector<std::size_t> shownRows() const;
    /** The selected rows, as the table orders them, tab-separated, one line each. */
    QString selectedText() const;

private:
    void copySelection() const;
    /** Sizes the columns to what they show now. */
    void fitColumns();

    StationsTableModel* m_model;
    StationsFilter* m_filter;
    QLineEdit* m_filterBox;
    QPushButton* m_export;
    QTableView* m_table;
};

} // namespace telvaro
