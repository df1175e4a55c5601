// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro {

/**
 * What the trace and the status line say of a Qt socket's failure
 * (QAbstractSocket::SocketError): the words a network error has on the
 * systems Telvaro runs on, whichever socket failed.
 */
std::string socketErrorText(int socketError);

} // namespace telvaro
