// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/controls.h"

namespace telvaro {

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    viewChanged();
}

void TextBox::setText(const std::string& text) {
    std::string kept = m_maxLength > 0 ? m_localText.left(text, m_maxLength) : text;
    if (kept == m_text) {
        return;
    }
    m_text = std::move(kept);
    viewChanged();
    change();
}

void CheckBox::setChecked(bool checked) {
    if (checked == m_checked) {
        return;
    }
    m_checked = checked;
    viewChanged();
    click();
}

void Button::setCaption(const std::string& caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = caption;
    viewChanged();
}

void WindowCaption::setText(const std::string& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    viewChanged();
}

} // namespace telvaro
