// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pane_splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace telvaro {

PaneSplitter::PaneSplitter(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::SplitVCursor);
    setToolTip(QStringLiteral("Drag to share the room between the panes; double-click to reset"));
}

void PaneSplitter::paintEvent(QPaintEvent*) {
    // As the desktop's style draws the handle between panes stacked one
    // above the other (a horizontal splitter's handle is the upright one).
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
}

void PaneSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragFrom = qRound(event->globalPosition().y());
        emit dragStarted();
    }
}

void PaneSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        emit dragged(qRound(event->globalPosition().y()) - m_dragFrom);
    }
}

void PaneSplitter::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit resetRequested();
    }
}

} // namespace telvaro
