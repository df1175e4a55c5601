// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

namespace telvaro {

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    elide();
}

int ElidedLabel::fullWidth() const {
    // Rounded up: eliding measures the text to a fraction of a pixel.
    const int text = qCeil(QFontMetricsF(font()).horizontalAdvance(m_fullText));
    return text + width() - contentsRect().width() + 2 * margin();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
    }
}

void ElidedLabel::elide() {
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, room);
    if (text() != shown) {
        setText(shown);
    }
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace telvaro
