// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/telvaro.h"

#include "map65_lines.h"
#include "qt/qt_udp_sender.h"
#include "telvaro_harness.h"
#include "trace_lines.h"
#include "udp_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

/**
 * From config.ini to datagrams on the loopback interface: start-up, a real
 * log file, virtual time, and Qt's real sender.
 */
TEST(WholePath, AppendedCallsArriveAsReportsAndAreTraced) {
    test::UdpReceiver receiver;
    QtUdpSender sender("127.0.0.1", receiver.port());
    test::TelvaroHarness h(&sender);
    h.writeAutoStartConfig("DL1XYZ", "JO62QM");
    test::writeFile(h.logFile(),
                    test::map65LogLine("CQ OLD1 JO61", 959)); // before start: never reported
    h.start();
    ASSERT_EQ(h.form().CStart.caption(), "&Stop monitoring");

    h.timers.advance(15000); // first look
    test::appendFile(h.logFile(), test::map65LogLine("CQ DL1ABC JO61", 1000) +
                                      test::map65LogLine("DL1ABC K1JT FN20", 1000) +
                                      test::map65LogLine("QRZ K1JT FN20", 1001, -5) +
                                      test::map65LogLine("CQ DL1ABC JO61", 1001));
    h.random.values = {0.0}; // the first report, into an empty queue, draws it: 1 s
    h.timers.advance(15000);
    EXPECT_FALSE(receiver.receive(100)); // not yet: the delay runs
    h.timers.advance(1000);

    const std::vector<std::string> expected{
        "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|144118000|K1JT|FN20|JT65|-5|-23|0.4|QRZ|1.3.0"};
    std::vector<std::string> received;
    while (received.size() < expected.size()) {
        const auto datagram = receiver.receive(2000);
        ASSERT_TRUE(datagram);
        received.push_back(*datagram);
    }
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(receiver.drain().empty());

    const std::string dl1abcLater =
        test::map65Line30({144.118, -23, 0.4, 45, -21, 1001, "CQ DL1ABC JO61"});
    const std::string k1jt = test::map65Line30({144.118, -23, 0.4, 45, -5, 1001, "QRZ K1JT FN20"});
    const std::string other =
        test::map65Line30({144.118, -23, 0.4, 45, -21, 1000, "DL1ABC K1JT FN20"});
    const std::string dl1abcFirst =
        test::map65Line30({144.118, -23, 0.4, 45, -21, 1000, "CQ DL1ABC JO61"});
    const std::vector<std::string> trace{
        "Start monitoring. Callsign=DL1XYZ Locator=JO62QM RxLog=" + h.logFile(),
        "Monitoring started",
        "Telvaro - V 1.3.0",
        "Going to process: *" + dl1abcLater + "*",
        "    Sending spot  to KESTRAN: OMID=DL1XYZ,OMLOC=JO62QM,QRG=144118000,TXID=DL1ABC,"
        "MODE=JT65,SNR=-21,DF=-23,CQ=CQ,VER=1.3.0",
        "  >>> New Callsign DL1ABC to array. Ind=0, Loc=JO61 >>>",
        "Going to process: *" + k1jt + "*",
        "    Sending spot  to KESTRAN: OMID=DL1XYZ,OMLOC=JO62QM,QRG=144118000,TXID=K1JT,"
        "MODE=JT65,SNR=-5,DF=-23,CQ=QRZ,VER=1.3.0",
        "  >>> New Callsign K1JT to array. Ind=1, Loc=FN20 >>>",
        "Going to process: *" + other + "*",
        "Going to process: *" + dl1abcFirst + "*",
        "  >>> Time lapse=0 for Callsign=DL1ABC since 03/03/2026 10:00:30. Ind=0 >>>"};
    EXPECT_EQ(test::traceTexts(h.traceFile()), trace);
}

} // namespace
} // namespace telvaro
