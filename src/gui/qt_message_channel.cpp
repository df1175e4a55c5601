// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_message_channel.h"

#include <QUdpSocket>
#include <QVariant>

#include <system_error>

namespace telvaro {

namespace {

// Exchanges UDP datagrams with one server or a multicast group. open() checks the address and
// interfaces and readies a socket, send() writes through it, and readyRead drives readPending(),
// which hands on what fromServer() accepts. Failures in open() and send() are thrown as
// std::system_error, whose codes are either the channel's own or Qt's socket errors, worded here;
// a refusal found while reading goes to refused() instead.
class ChannelErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "qt-message-channel"; }
    std::string message(int code) const override {
        switch (code) {
        case QtMessageChannel::NotAnAddress:
            return "Not an IP address";
        case QtMessageChannel::NoSuchInterface:
            return "No such network interface";
        case QAbstractSocket::DatagramTooLargeError:
            return "Datagram too large";
        case QAbstractSocket::NetworkError:
            return "Network unreachable";
        case QAbstractSocket::SocketAccessError:
            return "Permission denied";
        case QAbstractSocket::SocketResourceError:
            return "Out of sockets";
        case QAbstractSocket::ConnectionRefusedError:
            return "Connection refused";
        case QAbstractSocket::UnsupportedSocketOperationError:
            return "Address family not supported";
        default:
            return "Network error";
        }
    }
};

// The category is static because an error_code keeps only a pointer to it and compares categories
// by address; it must outlive the exception.
[[noreturn]] void fail(int code) {
    static const ChannelErrors category;
    throw std::system_error(std::error_code(code, category));
}

} // namespace

QtMessageChannel::QtMessageChannel() = default;

// Deletes the socket at once, and its readyRead connection with it, so the lambda holding this
// cannot run afterwards.
QtMessageChannel::~QtMessageChannel() {
    m_socket.reset();
}

// The old socket goes first and the members are set only after every check has passed, so a throw
// leaves the channel closed.
void QtMessageChannel::open(const Server& server, std::size_t maxDatagram) {
    close();
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(server.address))) {
        fail(NotAnAddress);
    }
    QList<QNetworkInterface> interfaces;
    // An unknown name fails the open even for a single host, although only multicast sends use the
    // list.
    for (const std::string& name : server.interfaces) {
        const QNetworkInterface interface =
            QNetworkInterface::interfaceFromName(QString::fromStdString(name));
        if (!interface.isValid()) {
            fail(NoSuchInterface);
        }
        interfaces.push_back(interface);
    }
    auto socket = std::make_unique<QUdpSocket>();
    const bool multicast = address.isMulticast();
    if (multicast) {
        const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        // Port 0 lets the system choose one. Binding must precede the options below, which Qt
        // ignores while the socket has no descriptor.
        if (!socket->bind(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
            fail(socket->error());
        }
        socket->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(server.ttl));
        // A server on this machine hears the group too.
        socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
    } else {
        // Connecting a UDP socket sends nothing; it only fixes the peer, at once.
        socket->connectToHost(address, server.port);
        if (socket->state() != QAbstractSocket::ConnectedState) {
            fail(socket->error());
        }
    }
    QObject::connect(socket.get(), &QIODevice::readyRead, socket.get(), [this] { readPending(); });
    m_socket = std::move(socket);
    m_address = address;
    m_port = server.port;
    m_multicast = multicast;
    m_interfaces = interfaces;
    m_maxDatagram = maxDatagram;
}

void QtMessageChannel::close() {
    if (m_socket) {
        // Cuts the signals first, so the old socket, which lives on until deleteLater() takes
        // effect, cannot call readPending() again.
        m_socket->disconnect();
        m_socket->close();
        // Perhaps from within its own signal: it goes once that is over.
        m_socket.release()->deleteLater();
    }
}

void QtMessageChannel::send(const std::string& datagram) {
    if (!m_socket) {
        fail(QAbstractSocket::UnknownSocketError);
    }
    const QByteArray bytes(datagram.data(), static_cast<qsizetype>(datagram.size()));
    if (!m_multicast) {
        // On a connected UDP socket one write is one datagram, so any other count means failure.
        if (m_socket->write(bytes) != bytes.size()) {
            fail(m_socket->error());
        }
        return;
    }
    // With no interface named, the system's routing picks one.
    if (m_interfaces.isEmpty()) {
        if (m_socket->writeDatagram(bytes, m_address, m_port) != bytes.size()) {
            fail(m_socket->error());
        }
        return;
    }
    // Sends one copy per interface and stops at the first failure: if the second of three fails,
    // the first copy is already out and the third is never tried.
    for (const QNetworkInterface& interface : m_interfaces) {
        m_socket->setMulticastInterface(interface);
        if (m_socket->writeDatagram(bytes, m_address, m_port) != bytes.size()) {
            fail(m_socket->error());
        }
    }
}

bool QtMessageChannel::fromServer(const QHostAddress& address, quint16 port) const {
    if (port != m_port) {
        return false;
    }
    // The servers of a group are whoever joined it; a host's server is that host.
    return m_multicast || address.isEqual(m_address, QHostAddress::ConvertV4MappedToIPv4);
}

// With m_maxDatagram at 512 the buffer holds 513 bytes, so a 600-byte datagram is handed on as
// 513.
void QtMessageChannel::readPending() {
    // One more byte than the largest datagram taken: a longer one shows as
    // too long, without reading it whole.
    QByteArray buffer(static_cast<qsizetype>(m_maxDatagram + 1), '\0');
    // Asking for pending datagrams first would take a refusal away unseen.
    while (m_socket) {
        QHostAddress address;
        quint16 port = 0;
        const qint64 length = m_socket->readDatagram(buffer.data(), buffer.size(), &address, &port);
        // Running out of datagrams also gives a negative length and ends the loop quietly; 0 is an
        // empty datagram and is handed on like the others.
        if (length < 0) {
            if (m_socket->error() == QAbstractSocket::ConnectionRefusedError) {
                refused(ChannelErrors().message(QAbstractSocket::ConnectionRefusedError));
            }
            // Leaves without touching the socket again, as the refused() handler may have closed
            // the channel.
            return;
        }
        if (fromServer(address, port)) {
            // The handler may close the channel; the loop then ends.
            received(std::string(buffer.constData(), static_cast<std::size_t>(length)));
        }
    }
}

} // namespace telvaro
