// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/message_channel.h"

#include <QObject>
#include <QThread>

#include <cstddef>
#include <cstdint>

namespace telvaro {

/**
 * The channel to a server of the WSJT-X UDP message protocol, through one
 * QUdpSocket on a thread of the channel's own: a look's burst of decodes is
 * handed over at once, and the system's own cost of each datagram is paid
 * there, beside the window's thread, never in the look.
 *
 * To a host's address the socket is connected: the system then passes on
 * only the server's datagrams, and tells when the server's host says that no
 * one listens on the port. To a multicast group the datagrams go out with
 * the TTL asked for, on each interface named (or where the system routes the
 * group), and come back from the servers that joined it, each from the
 * server's port; datagrams from any other port are dropped.
 *
 * Everything the channel tells (a datagram received, a send refused) is told
 * on the thread that made it, from an event of its own, and only while the
 * socket it came from is the open one.
 */
class QtMessageChannel : public MessageChannel {
public:
    /** Error numbers of an open that cannot be; socket errors are QAbstractSocket's. */
    enum OpenError : int {
        NotAnAddress = 10201,
        NoSuchInterface = 10202,
    };

    QtMessageChannel();
    /** Waits for the datagrams handed over to leave: a moment, never the network. */
    ~QtMessageChannel() override;
    QtMessageChannel(const QtMessageChannel&) = delete;
    QtMessageChannel& operator=(const QtMessageChannel&) = delete;

    void open(const Server& server, std::size_t maxDatagram) override;
    void close() override;
    /** Hands the datagram to the channel's thread; a refusal is told as refused. */
    void send(const std::string& datagram) override;
    /** Hands the datagrams over at once; the first the system refuses is told, and ends them. */
    void sendAll(const std::vector<std::string>& datagrams) override;

private:
    class Link;

    /** Raises the error of a send on a channel that is not open. */
    void mustBeOpen() const;

    QThread m_thread;
    /** Lives on m_thread, which deletes it when it ends. */
    Link* m_link;
    /** Where what the link tells is handed back, on the channel's own thread. */
    QObject m_here;
    /** Counts the opens: what an earlier socket tells late is not told. */
    std::uint64_t m_generation = 0;
    bool m_open = false;
};

} // namespace telvaro
