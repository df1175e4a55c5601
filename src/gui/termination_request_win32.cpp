// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/termination_request.h"

namespace telvaro {

// Windows asks a program to end by closing its windows, which Qt handles.
void closeOnTerminationRequest(QWidget&) {}

} // namespace telvaro
