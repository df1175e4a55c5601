// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace telvaro {

/**
 * The handle between the raw pane and the pane below it: dragged up or down
 * it moves the boundary between them, a double click puts it back where the
 * form draws it. It only reports; the window places the panes.
 */
class PaneSplitter : public QWidget {
    Q_OBJECT

public:
    explicit PaneSplitter(QWidget* parent = nullptr);

signals:
    /** The handle was dragged to put the boundary dy pixels below where the drag began. */
    void dragged(int dy);
    void dragStarted();
    void resetRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /** Where the drag began, on the desktop: the handle moves with the drag. */
    int m_dragFrom = 0;
};

} // namespace telvaro
