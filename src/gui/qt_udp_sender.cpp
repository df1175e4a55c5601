#include "gui/qt_udp_sender.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>

#include <system_error>

namespace telvaro {

namespace {

constexpr int kLookupErrorBase = 10000;

/**
 * Qt reports socket and lookup failures by its own enumerations; their values
 * are the error numbers, lookups offset by kLookupErrorBase.
 */
class QtNetworkCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "qt-network"; }
    std::string message(int code) const override {
        switch (code) {
        case kLookupErrorBase + QHostInfo::HostNotFound:
            return "Host not found";
        case kLookupErrorBase + QHostInfo::UnknownError:
            return "Host lookup failed";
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
};

[[noreturn]] void fail(int code) {
    static const QtNetworkCategory category;
    throw std::system_error(std::error_code(code, category));
}

QHostAddress resolve(const QString& host) {
    QHostAddress literal;
    if (literal.setAddress(host)) {
        return literal;
    }
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        fail(kLookupErrorBase + static_cast<int>(info.error()));
    }
    // Prefer IPv4: the spot service and most home routers speak it.
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            return address;
        }
    }
    return info.addresses().front();
}

} // namespace

void QtUdpSender::send(const std::string& payload) {
    const QHostAddress address = resolve(m_host);
    QUdpSocket socket;
    const QByteArray bytes(payload.data(), static_cast<qsizetype>(payload.size()));
    if (socket.writeDatagram(bytes, address, m_port) != bytes.size()) {
        fail(static_cast<int>(socket.error()));
    }
}

} // namespace telvaro
