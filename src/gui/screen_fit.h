// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace telvaro {

/** Where a window is to stand: its size, and where its inside begins unless the system chooses. */
struct WindowPlacement {
    QSize size;
    std::optional<QPoint> position;

    bool operator==(const WindowPlacement&) const = default;
};

/**
 * Fits a window, its frame included, into the available area of its screen
 * (taskbars and panels left out). wanted is the inside of the window: the
 * place it was kept at, or, when the system is to choose its place
 * (placeChosen false), only its size counts. The window keeps its size where
 * that fits, is otherwise as large as fits, and never smaller than minimum;
 * a chosen place is moved just as far as it must to lie within the area. A
 * window that cannot fit at its minimum stands at the area's top left, so
 * its title bar stays within reach.
 */
WindowPlacement fitWindow(const QRect& wanted, bool placeChosen, const QMargins& frame,
                          const QRect& available, const QSize& minimum);

} // namespace telvaro
