// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "status/status_line.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

class QGridLayout;
class QLabel;

namespace telvaro {

class ElidedLabel;

/** The colours that mark a severity: background and text. Normal has none. */
struct SeverityColours {
    QColor background;
    QColor text;
};
std::optional<SeverityColours> severityColours(Severity severity);

/**
 * The status line along the bottom of the window: the monitoring state on
 * the left, bold and coloured so that it reads from across the room, and
 * the details beside it, one to a row. Each field is named "status_" and
 * its name ("status_state", "status_log", ...).
 */
class StatusView : public QWidget {
    Q_OBJECT

public:
    explicit StatusView(QWidget* parent = nullptr);

    void display(const StatusLine& line);

private:
    /** Colours the field for its severity, only when that changed. */
    static void mark(QLabel& field, Severity severity);

    QGridLayout* m_grid;
    QLabel* m_state;
    std::vector<ElidedLabel*> m_details;
    /** The rows the state spans; none before the first display. */
    int m_stateRows = 0;
};

} // namespace telvaro
