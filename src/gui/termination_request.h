// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace telvaro {

/**
 * Closes the window, as the user's close button does, when the system asks
 * the program to end (SIGTERM, SIGINT, or SIGHUP at logout). The program
 * then ends the normal way instead of being killed halfway through a tick.
 * Windows closes a program's windows by messages, which Qt already handles.
 */
void closeOnTerminationRequest(QWidget& window);

} // namespace telvaro
