// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/descriptors.h"

namespace telvaro {

bool descriptorsToSpare(int) {
    // Handles and sockets come from the system's pool, not from a small table.
    return true;
}

} // namespace telvaro
