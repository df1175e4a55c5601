// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/datagram_sender.h"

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
 * refusal of that report. At most kListening sockets listen at once; a long
 * batch ends the oldest one's listening early rather than run out of them.
 *
 * A host name is looked up in the background, never while a send waits: when
 * the sender is made, when its address is older than addressLifetime, and
 * after a send that failed. Sends go to the last address found; while none
 * is known yet, a send fails at once (the dispatch keeps the report for its
 * next tick). A literal address (127.0.0.1, ::1) is used as it is.
 *
 * Lookups answer through the Qt event loop of the thread that made the
 * sender, which must be the thread that sends.
 */
class QtUdpSender : public DatagramSender {
public:
    static constexpr std::chrono::milliseconds kAddressLifetime = std::chrono::minutes(10);
    /** Long enough for an answer from across the world. */
    static constexpr std::chrono::milliseconds kRefusalWindow = std::chrono::seconds(3);
    static constexpr std::size_t kListening = 256;

    /** Error numbers of a send without an address; socket errors are QAbstractSocket's. */
    enum NoAddressError : int {
        HostNotFound = 10001,
        LookupFailed = 10002,
        LookupUnfinished = 10100,
    };

    QtUdpSender(QString host, std::uint16_t port, HostLookup lookup = systemHostLookup(),
                std::chrono::milliseconds addressLifetime = kAddressLifetime);

    void send(const std::string& payload) override;

    bool hasAddress() const { return !m_address.isNull(); }

private:
    void lookUp();
    void lookedUp(const QHostInfo& info);
    /** Hears what the network answers to the datagram sent from socket, for a while. */
    void listen(QUdpSocket* socket, const std::string& payload);
    void stopListening(QUdpSocket* socket);
    /** Stops the sockets whose while is over, and waits for the next one's. */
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
    /**
     * Ends the oldest socket's while. One timer of the sender's own, not one
     * per socket: a sender without an event loop (as in a test) leaves then
     * nothing behind but what it owns.
     */
    QTimer m_listenEnd;
};

} // namespace telvaro
