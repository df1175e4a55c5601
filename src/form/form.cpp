// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/form.h"

namespace telvaro {

Form::Form(const LocalText& text) : TBCallsign(8, text), TBLocator(6, text) {
    TBRxLog.setEnabled(false);
}

} // namespace telvaro
