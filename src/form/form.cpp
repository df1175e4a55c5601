#include "form/form.h"

namespace telvaro {

Form::Form() {
    TBRxLog.setEnabled(false);
}

} // namespace telvaro
