#include "form/form.h"

namespace telvaro {

Form::Form() {
    TBRxLog.setEnabled(false);
}

void Form::setCaption(const std::string& caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = caption;
    viewChanged();
}

} // namespace telvaro
