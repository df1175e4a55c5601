// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program with Qt's real sender, against a loopback port nobody
// listens on: the host's "port unreachable" reaches the status line and the
// trace, and the report goes out once a listener is there.

#include "app/telvaro.h"
#include "map65_lines.h"
#include "qt/qt_udp_sender.h"
#include "spots/spot_report.h"
#include "telvaro_harness.h"
#include "trace_lines.h"
#include "udp_receiver.h"

#include <QTest>
#include <QUdpSocket>

#include "decodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace telvaro {
namespace {

TEST(RefusedReport, IsShownTracedAndSentAgainOnceTheServiceListens) {
    std::uint16_t port = 0;
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    QtUdpSender sender("127.0.0.1", port);
    test::TelvaroHarness h(&sender);
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.start();
    h.timers.advance(15000); // the first look
    test::appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61"));
    h.random.values = {0.0, 0.0}; // 1 s
    h.timers.advance(16000);

    const Activity::Reports& reports = h.app().activity().reports();
    ASSERT_TRUE(QTest::qWaitFor([&reports] { return reports.failing == 1; }, 2000));
    EXPECT_EQ(reports.sent, 0u);
    EXPECT_EQ(reports.waiting, 1u);
    const StatusLine line = h.app().statusLine();
    EXPECT_EQ(line.state.text, "Monitoring - spots not leaving");
    EXPECT_EQ(
        line.details[3].text.rfind("Send failed: Connection refused (to spots.example.org, ", 0),
        0u)
        << line.details[3].text;
    const std::vector<std::string> trace = test::traceTexts(h.traceFile());
    EXPECT_NE(std::find(trace.begin(), trace.end(),
                        "    ** SendSpotFromTimer Error " + std::to_string(ECONNREFUSED) +
                            " - Connection refused"),
              trace.end());

    // The service is back: the kept report leaves with the next tick.
    test::UdpReceiver service(port);
    h.timers.advance(1000);
    EXPECT_EQ(service.receive(2000),
              "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0");
    EXPECT_EQ(reports.sent, 1u);
    EXPECT_EQ(reports.waiting, 0u);
    EXPECT_EQ(h.app().statusLine().state.text, "Monitoring");
}

/**
 * A loopback port nobody listens on, below the range the system draws the
 * sockets' own ports from: hundreds of the sender's sockets must not happen
 * upon it while the test keeps it free.
 */
std::uint16_t freePortBelowTheEphemeralOnes() {
    int low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    for (int port = low - 1; port > 1024; --port) {
        QUdpSocket probe;
        if (probe.bind(QHostAddress::LocalHost, static_cast<quint16>(port))) {
            return static_cast<std::uint16_t>(port);
        }
    }
    return 0;
}

TEST(RefusedReport, EveryReportOfABatchLargerThanTheSocketsIsHeardRefusedAndSentOnceAgain) {
    const std::uint16_t port = freePortBelowTheEphemeralOnes();
    ASSERT_NE(port, 0);
    QtUdpSender sender("127.0.0.1", port);
    test::TelvaroHarness h(&sender);
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    test::writeFile(h.logFile(), test::map65LogLine("CQ OLD1 JO61"));
    h.start();
    h.timers.advance(15000); // the first look
    const std::size_t count = 2 * QtUdpSender::kSockets + 44;
    std::set<std::string> calls;
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string call = "DL" + std::to_string(i % 10) + std::string(1, 'A' + i / 10 % 26) +
                                 std::string(1, 'A' + i / 260) + "X";
        calls.insert(call);
        lines += test::map65LogLine("CQ " + call + " JO61");
    }
    ASSERT_EQ(calls.size(), count);
    test::appendFile(h.logFile(), lines);
    h.random.values = {0.0, 0.0}; // 1 s
    h.timers.advance(16000);

    // Each part leaves when the one before has been heard out.
    const Activity::Reports& reports = h.app().activity().reports();
    ASSERT_TRUE(QTest::qWaitFor([&reports, count] { return reports.failing == count; }, 20000))
        << reports.failing << " of " << count << " refused";
    EXPECT_EQ(reports.sent, 0u);
    EXPECT_EQ(
        test::linesStartingWith(test::traceTexts(h.traceFile()), "    ** SendSpotFromTimer Error ")
            .size(),
        count);

    test::UdpReceiver service(port);
    h.timers.advance(1000); // the next tick
    std::multiset<std::string> arrived;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const std::string& report : service.drain(0)) {
                const std::optional<Decode> decode = reportedDecode(report);
                arrived.insert(decode ? decode->call->callsign : report);
            }
            return arrived.size() >= count && reports.waiting == 0;
        },
        20000))
        << arrived.size() << " of " << count << " arrived";
    EXPECT_EQ(std::set<std::string>(arrived.begin(), arrived.end()), calls);
    EXPECT_EQ(arrived.size(), count);
    EXPECT_EQ(reports.sent, count);
    EXPECT_EQ(reports.failing, 0u);
}

} // namespace
} // namespace telvaro
