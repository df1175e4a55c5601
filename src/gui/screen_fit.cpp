// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/screen_fit.h"

#include <algorithm>

namespace telvaro {

WindowPlacement fitWindow(const QRect& wanted, bool placeChosen, const QMargins& frame,
                          const QRect& available, const QSize& minimum) {
    const QRect room = available.marginsRemoved(frame);
    const QSize size = wanted.size().boundedTo(room.size()).expandedTo(minimum);
    if (!placeChosen && size == wanted.size()) {
        return {size, std::nullopt};
    }
    // A window larger than the room keeps its left and top edges in it.
    const auto within = [](int at, int length, int first, int roomLength) {
        return std::max(first, std::min(at, first + roomLength - length));
    };
    if (!placeChosen) {
        // Smaller than it would be: centred across, as high as it can stand.
        return {size, QPoint(within(room.left() + (room.width() - size.width()) / 2, size.width(),
                                    room.left(), room.width()),
                             room.top())};
    }
    return {size, QPoint(within(wanted.left(), size.width(), room.left(), room.width()),
                         within(wanted.top(), size.height(), room.top(), room.height()))};
}

} // namespace telvaro
