// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_channel.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>

#include <cstddef>
#include <memory>

class QUdpSocket;

namespace telvaro {

/**
 * The channel to a server of the WSJT-X UDP message protocol, through one
 * QUdpSocket of the window's thread.
 *
 * To a host's address the socket is connected: the system then passes on
 * only the server's datagrams, and tells when the server's host says that no
 * one listens on the port. To a multicast group the datagrams go out with
 * the TTL asked for, on each interface named (or where the system routes the
 * group), and come back from the servers that joined it, each from the
 * server's port; datagrams from any other port are dropped.
 */
class QtMessageChannel : public MessageChannel {
public:
    /** Error numbers of an open that cannot be; socket errors are QAbstractSocket's. */
    enum OpenError : int {
        NotAnAddress = 10201,
        NoSuchInterface = 10202,
    };

    QtMessageChannel();
    ~QtMessageChannel() override;

    void open(const Server& server, std::size_t maxDatagram) override;
    void close() override;
    void send(const std::string& datagram) override;

private:
    void readPending();
    bool fromServer(const QHostAddress& address, quint16 port) const;

    std::unique_ptr<QUdpSocket> m_socket;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_multicast = false;
    QList<QNetworkInterface> m_interfaces;
    std::size_t m_maxDatagram = 0;
};

} // namespace telvaro
