// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_udp_sender.h"

#include "platform/descriptors.h"
#include "qt/socket_error_text.h"

#include <QHostInfo>
#include <QTimer>
#include <QUdpSocket>

#include <system_error>

namespace telvaro {

namespace {

/**
 * A socket failure keeps Qt's number for it (QAbstractSocket::SocketError); a
 * send without an address has numbers of its own.
 */
class QtNetworkCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "qt-network"; }
    std::string message(int code) const override {
        switch (code) {
        case QtUdpSender::HostNotFound:
            return "Host not found";
        case QtUdpSender::LookupFailed:
            return "Host lookup failed";
        case QtUdpSender::LookupUnfinished:
            return "Host lookup not finished";
        default:
            return socketErrorText(code);
        }
    }
};

[[noreturn]] void fail(int code) {
    static const QtNetworkCategory category;
    throw std::system_error(std::error_code(code, category));
}

QHostAddress preferredAddress(const QList<QHostAddress>& addresses) {
    // Prefer IPv4: the spot service and most home routers speak it.
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            return address;
        }
    }
    return addresses.front();
}

} // namespace

HostLookup systemHostLookup() {
    return [](const QString& host, QObject& context, std::function<void(const QHostInfo&)> answer) {
        if (QHostInfo::lookupHost(host, &context, answer) == -1) {
            // No event loop on this thread: no answer would ever come.
            QHostInfo failed;
            failed.setError(QHostInfo::UnknownError);
            answer(failed);
        }
    };
}

QtUdpSender::QtUdpSender(QString host, std::uint16_t port, HostLookup lookup,
                         std::chrono::milliseconds addressLifetime)
    : m_host(std::move(host)), m_port(port), m_lookup(std::move(lookup)),
      m_addressLifetime(addressLifetime) {
    m_literal = m_address.setAddress(m_host);
    m_listenEnd.setSingleShot(true);
    // Not early, as a coarse timer may be: the sockets' while would not be over.
    m_listenEnd.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_listenEnd, &QTimer::timeout, &m_lookupContext, [this] { endListening(); });
    lookUp();
}

bool QtUdpSender::lookUp() {
    if (m_literal || m_lookingUp) {
        return true;
    }
    if (!descriptorsToSpare(kSpareDescriptors)) {
        return false;
    }
    m_lookingUp = true;
    m_lookup(m_host, m_lookupContext, [this](const QHostInfo& info) { lookedUp(info); });
    return true;
}

void QtUdpSender::lookedUp(const QHostInfo& info) {
    m_lookingUp = false;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        // The last address found, if any, serves on.
        m_noAddressError = info.error() == QHostInfo::HostNotFound ? HostNotFound : LookupFailed;
        return;
    }
    m_address = preferredAddress(info.addresses());
    m_addressExpires.setRemainingTime(m_addressLifetime);
}

std::size_t QtUdpSender::room() const {
    if (m_listening.size() >= kSockets || (m_short && !m_listening.empty())) {
        return 0;
    }
    return kSockets - m_listening.size();
}

void QtUdpSender::send(const std::string& payload) {
    if (m_address.isNull()) {
        fail(lookUp() ? static_cast<int>(m_noAddressError)
                      : static_cast<int>(QAbstractSocket::SocketResourceError));
    }
    if (m_addressExpires.hasExpired()) {
        lookUp();
    }
    m_short = !descriptorsToSpare(kSpareDescriptors);
    if (m_short) {
        fail(QAbstractSocket::SocketResourceError);
    }
    if (m_listening.size() >= kSockets) {
        // A caller that does not wait for room (one without an event loop,
        // where no listening ever ends) still finds the sockets bounded.
        stopListening(m_listening.front().socket);
    }
    auto* socket = new QUdpSocket(&m_lookupContext);
    // Connecting a UDP socket sends nothing; it only fixes the peer, at once.
    socket->connectToHost(m_address, m_port);
    const QByteArray bytes(payload.data(), static_cast<qsizetype>(payload.size()));
    if (socket->state() != QAbstractSocket::ConnectedState ||
        socket->write(bytes) != bytes.size()) {
        const auto error = socket->error();
        delete socket;
        if (error == QAbstractSocket::SocketResourceError) {
            // Out of descriptors: the address is not at fault.
            m_short = true;
        } else {
            // The service may have moved to another address.
            lookUp();
        }
        fail(static_cast<int>(error));
    }
    listen(socket, payload);
}

void QtUdpSender::listen(QUdpSocket* socket, const std::string& payload) {
    m_listening.push_back({socket, QDeadlineTimer(kRefusalWindow)});
    if (!m_listenEnd.isActive()) {
        m_listenEnd.start(kRefusalWindow);
    }
    // An error the network sends back shows as the socket turning readable;
    // reading it yields the error. Anything the service might send is dropped.
    // (Asking for pending datagrams first would take the error away unseen.)
    QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, payload] {
        char unused;
        while (socket->readDatagram(&unused, 1) >= 0) {
        }
        if (socket->error() == QAbstractSocket::ConnectionRefusedError) {
            stopListening(socket);
            refused(payload, refusedByNetwork());
        }
    });
}

void QtUdpSender::stopListening(QUdpSocket* socket) {
    std::erase_if(m_listening, [socket](const Listening& l) { return l.socket == socket; });
    socket->disconnect();
    // Its descriptor goes now; the object, perhaps in its own signal, once
    // that is over, or with the sender.
    socket->close();
    socket->deleteLater();
    ++m_closedUntold;
}

void QtUdpSender::endListening() {
    while (!m_listening.empty() && m_listening.front().until.hasExpired()) {
        stopListening(m_listening.front().socket);
    }
    if (!m_listening.empty()) {
        m_listenEnd.start(std::chrono::milliseconds(m_listening.front().until.remainingTime()));
    }
    // Told once the whole part has been heard out, those refused early
    // included: the next part goes whole, not one socket at a time.
    if (m_closedUntold > 0 && m_listening.empty()) {
        m_closedUntold = 0;
        m_short = false;
        // Last: the sends it brings open sockets of their own.
        roomAgain();
    }
}

} // namespace telvaro
