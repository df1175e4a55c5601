// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/socket_error_text.h"

#include <QAbstractSocket>

namespace telvaro {

// Maps a socket error number to fixed English words; a number without a case of its own,
// ConnectionRefusedError for one, gives the general "Network error".
std::string socketErrorText(int socketError) {
    switch (socketError) {
    case QAbstractSocket::DatagramTooLargeError:
        return "Datagram too large";
    case QAbstractSocket::NetworkError:
        return "Network unreachable";
    case QAbstractSocket::SocketAccessError:
        return "Permission denied";
    case QAbstractSocket::SocketResourceError:
        return "Out of sockets";
    default:
        return "Network error";
    }
}

} // namespace telvaro
