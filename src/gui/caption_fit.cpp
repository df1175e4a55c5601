// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/caption_fit.h"

#include "gui/elided_label.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace telvaro {

namespace {

constexpr double kSmallestPoints = 4;
constexpr double kStepPoints = 0.25;

/** The text as drawn: an access key's "&" does not show, a doubled one shows once. */
QString shownText(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

// Widths to the whole pixel, as layouts count them: half a pixel more does
// not show, since glyphs keep a little space on their right.
QSize textShortfall(const QWidget& widget, const QString& caption, const QRect& room) {
    const QFontMetrics metrics = widget.fontMetrics();
    return QSize(std::max(0, metrics.horizontalAdvance(shownText(caption)) - room.width()),
                 std::max(0, metrics.height() - room.height()));
}

/** The room a button's style leaves its text, inside the frame and beside any indicator. */
QRect buttonTextRoom(const QAbstractButton& button, QStyle::SubElement element) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return button.style()->subElementRect(element, &option, &button);
}

} // namespace

QSize captionShortfall(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty() || label->wordWrap() ||
            qobject_cast<const ElidedLabel*>(label) != nullptr) {
            return {0, 0};
        }
        const int m = label->margin();
        return textShortfall(widget, label->text(), label->contentsRect().adjusted(m, m, -m, -m));
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        return box->text().isEmpty()
                   ? QSize(0, 0)
                   : textShortfall(widget, box->text(),
                                   buttonTextRoom(*box, QStyle::SE_CheckBoxContents));
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        return button->text().isEmpty()
                   ? QSize(0, 0)
                   : textShortfall(widget, button->text(),
                                   buttonTextRoom(*button, QStyle::SE_PushButtonContents));
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&widget)) {
        return textShortfall(widget, frame->title(), frame->contentsRect());
    }
    return {0, 0};
}

bool captionFits(const QWidget& widget) {
    return captionShortfall(widget).isNull();
}

void fitCaptions(QWidget& window, const QFont& font) {
    const auto allFit = [&window] {
        const auto widgets = window.findChildren<QWidget*>();
        return std::all_of(widgets.begin(), widgets.end(),
                           [](const QWidget* w) { return captionFits(*w); });
    };
    QFont sized = font;
    window.setFont(sized);
    while (!allFit() && sized.pointSizeF() - kStepPoints >= kSmallestPoints) {
        sized.setPointSizeF(sized.pointSizeF() - kStepPoints);
        window.setFont(sized);
    }
}

} // namespace telvaro
