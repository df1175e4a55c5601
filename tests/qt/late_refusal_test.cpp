// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program with Qt's real sender, against a spot service whose host
// answers "port unreachable" as a host across the world does: hundreds of
// milliseconds after the report left, not the microseconds of loopback. The
// test makes that answer itself, an ICMP message from a raw socket quoting
// the report's headers, in a network of its own (see network_of_its_own.h).

#include "app/telvaro.h"
#include "map65_lines.h"
#include "network_of_its_own.h"
#include "qt/qt_udp_sender.h"
#include "telvaro_harness.h"
#include "trace_lines.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace telvaro {
namespace {

/** The Internet checksum of RFC 1071. */
std::uint16_t checksum(const unsigned char* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    }
    if (size % 2 != 0) {
        sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    }
    while (sum >> 16 != 0) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

void putShort(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value & 0xff);
}

/**
 * The spot service's port on 127.0.0.1, whose host refuses each report that
 * reaches it late: the port takes the datagram, so the system refuses
 * nothing itself, and after a delay an ICMP "port unreachable" goes back that
 * quotes the datagram's IP and UDP headers, so that the system hands the
 * refusal to the socket that sent it.
 */
class LateRefusingService {
public:
    LateRefusingService() : m_raw(::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP)) {
        if (m_raw < 0) {
            throw std::system_error(errno, std::generic_category(), "socket(SOCK_RAW)");
        }
        if (!m_socket.bind(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error(m_socket.errorString().toStdString());
        }
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_socket.receiveDatagram();
                arrived.push_back(datagram.data().toStdString());
                const auto from = static_cast<std::uint16_t>(datagram.senderPort());
                const auto size = static_cast<std::uint16_t>(datagram.data().size());
                QTimer::singleShot(delay, &m_socket, [this, from, size] { refuse(from, size); });
            }
        });
    }
    ~LateRefusingService() { ::close(m_raw); }
    LateRefusingService(const LateRefusingService&) = delete;
    LateRefusingService& operator=(const LateRefusingService&) = delete;

    std::uint16_t port() const { return m_socket.localPort(); }

    /** How long after a report arrives its refusal goes back. */
    std::chrono::milliseconds delay{500};
    /** The reports that reached the service, in their order. */
    std::vector<std::string> arrived;
    /** Refusals sent. */
    int refusals = 0;

private:
    void refuse(std::uint16_t from, std::uint16_t payloadSize) {
        // ICMP type 3 (destination unreachable), code 3 (port unreachable),
        // then the datagram's IPv4 header and the first 8 bytes after it.
        std::array<unsigned char, 8 + 20 + 8> message{};
        message[0] = 3;
        message[1] = 3;
        unsigned char* ip = message.data() + 8;
        ip[0] = 0x45;
        putShort(ip + 2, static_cast<std::uint16_t>(20 + 8 + payloadSize));
        ip[6] = 0x40; // don't fragment, as Linux sends UDP
        ip[8] = 64;
        ip[9] = IPPROTO_UDP;
        const std::uint32_t loopback = INADDR_LOOPBACK;
        for (int i = 0; i < 4; ++i) {
            ip[12 + i] = ip[16 + i] = static_cast<unsigned char>(loopback >> (24 - 8 * i));
        }
        putShort(ip + 10, checksum(ip, 20));
        unsigned char* udp = ip + 20;
        putShort(udp, from);
        putShort(udp + 2, port());
        putShort(udp + 4, static_cast<std::uint16_t>(8 + payloadSize));
        putShort(message.data() + 2, checksum(message.data(), message.size()));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::sendto(m_raw, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to),
                     sizeof to) == static_cast<ssize_t>(message.size())) {
            ++refusals;
        }
    }

    QUdpSocket m_socket;
    int m_raw;
};

/** The status line's field of that name. */
std::string field(test::TelvaroHarness& h, const std::string& name) {
    for (const StatusField& f : h.app().statusLine().details) {
        if (f.name == name) {
            return f.text;
        }
    }
    return "<none>";
}

TEST(LateRefusal, OneWithinTheListeningIsHeardOneAfterItIsNot) {
    ASSERT_TRUE(test::g_noNetworkOfItsOwn.empty())
        << "no network of the test's own: " << test::g_noNetworkOfItsOwn;
    LateRefusingService service;
    QtUdpSender sender("127.0.0.1", service.port());
    test::TelvaroHarness h(&sender);
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.start();
    h.timers.advance(15000); // the first look
    test::appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61"));
    h.random.values = {0.0, 0.0}; // 1 s
    h.timers.advance(16000);      // sent at 10:00:31

    // Refused half a second after the send: well within the listening.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.refusals == 1; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return field(h, "reports") == "Reports: 1 made, 0 sent, 1 waiting (failed, retrying)";
        },
        3000))
        << field(h, "reports");
    EXPECT_EQ(field(h, "send").rfind("Send failed: Connection refused (to spots.example.org, ", 0),
              0u)
        << field(h, "send");
    EXPECT_EQ(test::linesStartingWith(test::traceTexts(h.traceFile()), "    ** SendSpotFromTimer"),
              std::vector<std::string>{"    ** SendSpotFromTimer Error " +
                                       std::to_string(ECONNREFUSED) + " - Connection refused"});

    // Sent again at the next tick, and refused only after the 1.5 seconds of
    // listening: the socket is closed by then, and the report stays sent.
    service.delay = std::chrono::milliseconds(2000);
    h.timers.advance(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.arrived.size() == 2; }, 3000));
    EXPECT_EQ(service.arrived[1], service.arrived[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.refusals == 2; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(field(h, "reports"), "Reports: 1 made, 1 sent, 0 waiting");
    EXPECT_EQ(field(h, "send").rfind("Last send to spots.example.org ", 0), 0u) << field(h, "send");
}

} // namespace
} // namespace telvaro
