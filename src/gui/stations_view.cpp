// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/stations_view.h"

#include "gui/stations_table_model.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace telvaro {

void StationsView::showHighlights(const CallHighlights& highlights) {
    m_model->showHighlights(highlights);
}

StationsView::StationsView(const Stations& stations, Export exportRows, QWidget* parent)
    : QWidget(parent), m_model(new StationsTableModel(stations, this)),
      m_filter(new StationsFilter(this)), m_filterBox(new QLineEdit(this)),
      m_export(new QPushButton(QStringLiteral("Export..."), this)), m_table(new QTableView(this)) {
    m_filter->setSourceModel(m_model);
    m_filterBox->setObjectName(QStringLiteral("stationsFilter"));
    m_filterBox->setPlaceholderText(QStringLiteral("Filter: callsign or locator"));
    m_filterBox->setClearButtonEnabled(true);
    m_export->setObjectName(QStringLiteral("stationsExport"));
    m_export->setToolTip(QStringLiteral("Save the table as a CSV file"));
    m_table->setObjectName(QStringLiteral("stationsTable"));
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(StationsTableModel::LastHeard, Qt::DescendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_filterBox, 1);
    bar->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_table, 1);

    connect(m_filterBox, &QLineEdit::textChanged, m_filter, &StationsFilter::setFilterText);
    connect(m_export, &QPushButton::clicked, this,
            [this, exportRows = std::move(exportRows)] { exportRows(shownRows()); });
    auto* copy = new QShortcut(QKeySequence::Copy, m_table);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &StationsView::copySelection);
    fitColumns();
}

void StationsView::refresh() {
    // Scrolled down, the operator reads some row: it stays in its place while
    // newer rows come in above it. At the top, the newest show.
    QPersistentModelIndex anchor;
    int anchorY = 0;
    if (m_table->verticalScrollBar()->value() > 0) {
        anchor = m_table->indexAt(QPoint(0, 0));
        anchorY = m_table->visualRect(anchor).top();
    }
    m_model->refresh();
    if (anchor.isValid()) {
        QScrollBar* scroll = m_table->verticalScrollBar();
        const int moved = m_table->visualRect(anchor).top() - anchorY;
        // The scroll range follows the new rows only at the next layout.
        scroll->setMaximum(scroll->maximum() + std::max(0, moved));
        scroll->setValue(scroll->value() + moved);
    }
    fitColumns();
}

void StationsView::fitColumns() {
    // Every column as wide as its widest text, so no number is ever cut;
    // the last (the report) takes what is left, its full text in a tooltip.
    const int last = m_model->columnCount() - 1;
    for (int column = 0; column < last; ++column) {
        m_table->resizeColumnToContents(column);
    }
}

void StationsView::selectStation(std::size_t index) {
    QModelIndex source = m_model->index(static_cast<int>(index), 0);
    if (!source.isValid()) {
        return;
    }
    if (!m_filter->mapFromSource(source).isValid()) {
        m_filterBox->clear();
    }
    const QModelIndex row = m_filter->mapFromSource(source);
    m_table->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
    m_table->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    m_table->scrollTo(row);
}

std::vector<std::size_t> StationsView::shownRows() const {
    std::vector<std::size_t> rows;
    rows.reserve(static_cast<std::size_t>(m_filter->rowCount()));
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        rows.push_back(
            static_cast<std::size_t>(m_filter->mapToSource(m_filter->index(row, 0)).row()));
    }
    return rows;
}

QString StationsView::selectedText() const {
    QModelIndexList selected = m_table->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& row : selected) {
        QStringList fields;
        for (int column = 0; column < StationsTableModel::kColumns; ++column) {
            fields << m_filter->index(row.row(), column).data().toString();
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void StationsView::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

} // namespace telvaro
