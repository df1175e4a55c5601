// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_message_channel.h"

#include "qt/socket_error_text.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

#include <memory>
#include <system_error>
#include <utility>

namespace telvaro {

namespace {

// Carries datagrams between the thread that owns the channel and a socket that lives on a second
// thread. open() blocks until the link has set up its socket, so that a failure can be thrown to
// the caller; close() and the sends are queued and return at once. The link's events run in order,
// so datagrams sent before a close are still written. What the link reads or fails to write
// returns through tell() as a queued event, which runs only if the channel is still open and in
// the same generation.
class ChannelErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "qt-message-channel"; }
    std::string message(int code) const override {
        switch (code) {
        case QtMessageChannel::NotAnAddress:
            return "Not an IP address";
        case QtMessageChannel::NoSuchInterface:
            return "No such network interface";
        case QAbstractSocket::ConnectionRefusedError:
            return "Connection refused";
        case QAbstractSocket::UnsupportedSocketOperationError:
            return "Address family not supported";
        default:
            return socketErrorText(code);
        }
    }
};

// The category is static because an error_code keeps a pointer to it, which must stay valid for as
// long as the exception is held.
[[noreturn]] void fail(int code) {
    static const ChannelErrors category;
    throw std::system_error(std::error_code(code, category));
}

} // namespace

/** The socket and everything done with it, on the channel's thread. */
class QtMessageChannel::Link : public QObject {
public:
    explicit Link(QtMessageChannel& channel) : m_channel(channel) {}

    /** Opens the socket; 0, or the error number of the socket's refusal. */
    int open(const QHostAddress& address, quint16 port, int ttl,
             const QList<QNetworkInterface>& interfaces, std::size_t maxDatagram,
             std::uint64_t generation) {
        close();
        // Held locally until setup succeeds: an early return destroys it and leaves m_socket null.
        // Made here, on the link's thread, so that its events arrive on that thread.
        auto socket = std::make_unique<QUdpSocket>();
        const bool multicast = address.isMulticast();
        if (multicast) {
            const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
            // Port 0 lets the system pick a free local port. The bind comes before the options,
            // which need an existing system socket to act on.
            if (!socket->bind(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
                return socket->error();
            }
            socket->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(ttl));
            // A server on this machine hears the group too.
            socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
        } else {
            // Connecting a UDP socket sends nothing; it only fixes the peer, at once.
            socket->connectToHost(address, port);
            if (socket->state() != QAbstractSocket::ConnectedState) {
                return socket->error();
            }
        }
        // With the socket as context, the connection ends when the socket is deleted, so
        // readPending() never runs for a closed one.
        QObject::connect(socket.get(), &QIODevice::readyRead, socket.get(),
                         [this] { readPending(); });
        m_socket = std::move(socket);
        m_address = address;
        m_port = port;
        m_multicast = multicast;
        m_interfaces = interfaces;
        m_maxDatagram = maxDatagram;
        m_generation = generation;
        return 0;
    }

    void close() { m_socket.reset(); }

    /** The datagrams in their order; the first the system refuses is told and ends them. */
    void write(const std::vector<std::string>& datagrams) {
        if (!m_socket) {
            return;
        }
        for (const std::string& datagram : datagrams) {
            // Points into datagram without copying, which holds because the string outlives the
            // writeOne() call.
            const QByteArray bytes =
                QByteArray::fromRawData(datagram.data(), static_cast<qsizetype>(datagram.size()));
            if (!writeOne(bytes)) {
                // Read here and captured by value: the function given to tell() runs on the
                // channel's thread, where the socket must not be touched.
                const int code = m_socket->error();
                tell([code](QtMessageChannel& channel) {
                    channel.refused(ChannelErrors().message(code));
                });
                return;
            }
        }
    }

private:
    bool writeOne(const QByteArray& bytes) {
        if (!m_multicast) {
            return m_socket->write(bytes) == bytes.size();
        }
        if (m_interfaces.isEmpty()) {
            return m_socket->writeDatagram(bytes, m_address, m_port) == bytes.size();
        }
        // One datagram is written once per interface. With three interfaces and a refusal on the
        // second, the first copy has already gone out and the third is not tried.
        for (const QNetworkInterface& interface : m_interfaces) {
            m_socket->setMulticastInterface(interface);
            if (m_socket->writeDatagram(bytes, m_address, m_port) != bytes.size()) {
                return false;
            }
        }
        return true;
    }

    // The conversion flag lets an IPv4 server match when its address is reported in IPv4-mapped
    // IPv6 form.
    bool fromServer(const QHostAddress& address, quint16 port) const {
        if (port != m_port) {
            return false;
        }
        // The servers of a group are whoever joined it; a host's server is that host.
        return m_multicast || address.isEqual(m_address, QHostAddress::ConvertV4MappedToIPv4);
    }

    void readPending() {
        // One more byte than the largest datagram taken: a longer one shows as
        // too long, without reading it whole.
        QByteArray buffer(static_cast<qsizetype>(m_maxDatagram + 1), '\0');
        // Asking for pending datagrams first would take a refusal away unseen.
        for (;;) {
            QHostAddress address;
            quint16 port = 0;
            const qint64 length =
                m_socket->readDatagram(buffer.data(), buffer.size(), &address, &port);
            // A negative length ends the loop, whether nothing is left or the read failed; only a
            // refused connection is told. Length 0 is an empty datagram and is passed on like any
            // other.
            if (length < 0) {
                if (m_socket->error() == QAbstractSocket::ConnectionRefusedError) {
                    tell([](QtMessageChannel& channel) {
                        channel.refused(
                            ChannelErrors().message(QAbstractSocket::ConnectionRefusedError));
                    });
                }
                return;
            }
            if (fromServer(address, port)) {
                tell([datagram = std::string(buffer.constData(), static_cast<std::size_t>(length))](
                         QtMessageChannel& channel) { channel.received(datagram); });
            }
        }
    }

    /** Hands what happened back to the channel's thread, for the socket open now. */
    template <typename What> void tell(What what) {
        // The generation is copied when the event is queued. If a datagram is read under
        // generation 3 and open() has since moved to 4, the event is dropped. Events still queued
        // for m_here vanish when the channel is destroyed, so the pointer is not used afterwards.
        QtMessageChannel* channel = &m_channel;
        QMetaObject::invokeMethod(
            &channel->m_here,
            [channel, generation = m_generation, what = std::move(what)] {
                // The handler may close the channel; what comes after is then dropped.
                if (channel->m_open && channel->m_generation == generation) {
                    what(*channel);
                }
            },
            Qt::QueuedConnection);
    }

    QtMessageChannel& m_channel;
    std::unique_ptr<QUdpSocket> m_socket;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_multicast = false;
    QList<QNetworkInterface> m_interfaces;
    std::size_t m_maxDatagram = 0;
    std::uint64_t m_generation = 0;
};

// The link gets no parent, since an object with a parent cannot be moved to another thread.
QtMessageChannel::QtMessageChannel() : m_link(new Link(*this)) {
    m_link->moveToThread(&m_thread);
    m_thread.start();
}

QtMessageChannel::~QtMessageChannel() {
    // After the datagrams handed over before, which leave without waiting.
    QMetaObject::invokeMethod(
        m_link, [link = m_link] { delete link; }, Qt::BlockingQueuedConnection);
    // The thread stops only after the link is deleted, because the blocking call above needs its
    // event loop; it must have finished before the QThread member is destroyed.
    m_thread.quit();
    m_thread.wait();
}

void QtMessageChannel::open(const Server& server, std::size_t maxDatagram) {
    // Closing comes first, so any failure below leaves the channel closed and later sends raise.
    close();
    QHostAddress address;
    // Only numeric addresses parse; a host name is not looked up and fails here.
    if (!address.setAddress(QString::fromStdString(server.address))) {
        fail(NotAnAddress);
    }
    QList<QNetworkInterface> interfaces;
    for (const std::string& name : server.interfaces) {
        const QNetworkInterface interface =
            QNetworkInterface::interfaceFromName(QString::fromStdString(name));
        if (!interface.isValid()) {
            fail(NoSuchInterface);
        }
        interfaces.push_back(interface);
    }
    const std::uint64_t generation = ++m_generation;
    int error = 0;
    // Capturing by reference is sound because this call waits for the function to finish. Called
    // from the link's own thread, it would deadlock.
    QMetaObject::invokeMethod(
        m_link,
        [&] {
            error =
                m_link->open(address, server.port, server.ttl, interfaces, maxDatagram, generation);
        },
        Qt::BlockingQueuedConnection);
    if (error != 0) {
        fail(error);
    }
    m_open = true;
}

void QtMessageChannel::close() {
    if (m_open) {
        // Cleared at once, so events already queued by the link are dropped even before the socket
        // itself is gone.
        m_open = false;
        QMetaObject::invokeMethod(
            m_link, [link = m_link] { link->close(); }, Qt::QueuedConnection);
    }
}

void QtMessageChannel::mustBeOpen() const {
    if (!m_open) {
        fail(QAbstractSocket::UnknownSocketError);
    }
}

void QtMessageChannel::send(const std::string& datagram) {
    mustBeOpen();
    QMetaObject::invokeMethod(
        m_link, [link = m_link, datagram] { link->write({datagram}); }, Qt::QueuedConnection);
}

void QtMessageChannel::sendAll(const std::vector<std::string>& datagrams) {
    mustBeOpen();
    // The whole list is copied into one event, so a refusal drops only the rest of this list; a
    // later send is still tried.
    QMetaObject::invokeMethod(
        m_link, [link = m_link, datagrams] { link->write(datagrams); }, Qt::QueuedConnection);
}

} // namespace telvaro
