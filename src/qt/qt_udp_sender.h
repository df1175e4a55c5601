// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/datagram_sender.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class QHostInfo;
class QUdpSocket;

namespace telvaro {

/**
 * Starts looking a host name up and returns at once. The answer comes later
 * as an event on the calling thread, or not at all once context is gone.
 */
using HostLookup = std::function<void(const QString& host, QObject& context,
                                      std::function<void(const QHostInfo&)> answer)>;

/** The system's resolver (hosts file, DNS, ...), run in Qt's lookup threads. */
HostLookup systemHostLookup();

/**
 * Sends each report from a fresh UDP socket to the spot service.
 *
 * The socket is connected to the service's address, so that the system
 * passes on what the network answers: it stays open for kRefusalWindow after
 * the send, and an ICMP "port unreachable" heard in that time is told as a
 * refusal of that report; then it is closed at once. At most kSockets are
 * open at a time: room() says how many more may go, and the sender tells
 * when it has room again, once every socket has been heard out (a send
 * without room ends the oldest socket's listening early). Nor does it take the last
 * kSpareDescriptors of the process's table of descriptors, which the rest of the program needs (the
 * files in the data folder, the receive log, a lookup's thread).
 *
 * A host name is looked up in the background, never while a send waits: when
 * the sender is made, when its address is older than addressLifetime, and
 * after a send that failed for a cause other than the descriptors. Sends go
 * to the last address found; while none is known yet, a send fails at once
 * (the dispatch keeps the report for its next tick). A literal address
 * (127.0.0.1, ::1) is used as it is. No lookup starts without descriptors to
 * spare: its thread could not make its wake-up pipe, and that ends the
 * program.
 *
 * Lookups answer through the Qt event loop of the thread that made the
 * sender, which must be the thread that sends.
 */
class QtUdpSender : public DatagramSender {
public:
    static constexpr std::chrono::milliseconds kAddressLifetime = std::chrono::minutes(10);
    /** An ICMP answer comes within a second from across the world. */
    static constexpr std::chrono::milliseconds kRefusalWindow{1500};
    /**
     * Sockets open at once: well within the smallest usual table (256 on
     * macOS), and a batch of thousands still leaves within minutes.
     */
    static constexpr std::size_t kSockets = 128;
    static constexpr int kSpareDescriptors = 16;

    /** Error numbers of a send without an address; socket errors are QAbstractSocket's. */
    enum NoAddressError : int {
        HostNotFound = 10001,
        LookupFailed = 10002,
        LookupUnfinished = 10100,
    };

    QtUdpSender(QString host, std::uint16_t port, HostLookup lookup = systemHostLookup(),
                std::chrono::milliseconds addressLifetime = kAddressLifetime);

    void send(const std::string& payload) override;
    std::size_t room() const override;

private:
    /** Starts a lookup unless one runs or none is needed; false when it could not start. */
    bool lookUp();
    void lookedUp(const QHostInfo& info);
    /** Hears what the network answers to the datagram sent from socket, for a while. */
    void listen(QUdpSocket* socket, const std::string& payload);
    void stopListening(QUdpSocket* socket);
    /** Closes the sockets whose while is over, waits for the next one's, and tells of the room. */
    void endListening();

    QString m_host;
    std::uint16_t m_port;
    HostLookup m_lookup;
    std::chrono::milliseconds m_addressLifetime;
    QHostAddress m_address;
    bool m_literal = false;
    QDeadlineTimer m_addressExpires{QDeadlineTimer::Forever};
    bool m_lookingUp = false;
    NoAddressError m_noAddressError = LookupUnfinished;
    // Answers that come for a sender already gone are dropped with it.
    QObject m_lookupContext;
    struct Listening {
        QUdpSocket* socket;
        QDeadlineTimer until;
    };
    /** The sockets still listening, oldest first; children of m_lookupContext. */
    std::deque<Listening> m_listening;
    /** The process had no descriptors to spare: no room until a socket closes. */
    bool m_short = false;
    /** Sockets closed since the sender last said it has room. */
    std::size_t m_closedUntold = 0;
    /**
     * Ends the oldest socket's while. One timer of the sender's own, not one
     * per socket: a sender without an event loop (as in a test) leaves then
     * nothing behind but what it owns.
     */
    QTimer m_listenEnd;
};

} // namespace telvaro
