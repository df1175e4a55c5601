// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/clock.h"

namespace telvaro {

/** The operating system's clock. */
class SystemClock : public Clock {
public:
    UtcTime utcNow() const override;
    LocalTime localNow() const override;
};

} // namespace telvaro
