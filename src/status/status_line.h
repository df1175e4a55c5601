// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"

#include <string>
#include <vector>

namespace telvaro {

class Activity;

/** How a field of the status line asks to be drawn. */
enum class Severity {
    Normal,
    /** All is well and running. */
    Ok,
    /** Something failed that the program goes on past; shown until the next success. */
    Warning,
    /** Monitoring stopped because of an error. */
    Error,
};

struct StatusField {
    /** Names the field for the view: "state", "log", "look", "reports", "send", "sharing". */
    std::string name;
    std::string text;
    Severity severity = Severity::Normal;

    bool operator==(const StatusField&) const = default;
};

/**
 * The status line's texts, worked out from the activity at one moment, so
 * that a window only has to draw them. Times show in UTC and say so;
 * countdowns are in whole seconds, rounded up.
 */
struct StatusLine {
    /** Whether monitoring runs: the field to read from across the room. */
    StatusField state;
    /**
     * The receive log, the last look, the reports and the last send, in that
     * order, and while decodes are shared, with whom.
     */
    std::vector<StatusField> details;

    /** spotHost: where the reports go. */
    static StatusLine describe(const Activity& activity, const std::string& spotHost,
                               UtcTime utcNow);
};

} // namespace telvaro
