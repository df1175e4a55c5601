// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_clock.h"

namespace telvaro {

UtcTime SystemClock::utcNow() const {
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

} // namespace telvaro
