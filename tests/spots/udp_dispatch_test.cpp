// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_dispatch.h"

#include "base/locale_formats.h"
#include "core_rig.h"
#include "fake_ports.h"
#include "form/form.h"
#include "qt/qt_udp_sender.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "trace_lines.h"
#include "udp_receiver.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QTest>

#include "decodes.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace telvaro {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct SpotHost {
    const char* name;
    const char* host;
    /** A name, looked up in the background while the first tick may already come. */
    bool lookedUp;
};

void PrintTo(const SpotHost& h, std::ostream* os) {
    *os << h.host;
}

/** Reports through the real sender to a real socket on the loopback interface. */
class UdpDispatchTest : public testing::TestWithParam<SpotHost>, public test::CoreRig {
protected:
    UdpDispatchTest() {
        form.TBCallsign.setText("DL1XYZ");
        form.TBLocator.setText("JO62QM");
        form.CBTrace.setChecked(true);
    }

    std::vector<std::string> receive(std::size_t count) {
        std::vector<std::string> received;
        while (received.size() < count) {
            const auto datagram = receiver.receive(2000);
            if (!datagram) {
                ADD_FAILURE() << "only " << received.size() << " of " << count << " datagrams";
                break;
            }
            received.push_back(*datagram);
        }
        return received;
    }
    std::vector<std::string> errorLines() const {
        return test::linesStartingWith(test::traceTexts(folder.traceFile()), "    ** ");
    }

    // The event loop that brings the answers of host lookups.
    int m_argc = 1;
    char m_name[8] = "telvaro";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_argc, m_argv};

    /** Whether the sender has the service's address: a literal one, or the system's answer. */
    bool addressKnown() const { return !GetParam().lookedUp || m_answered; }

    test::UdpReceiver receiver;
    bool m_answered = false;
    QtUdpSender sender{GetParam().host, receiver.port(),
                       [this](const QString& host, QObject& context,
                              std::function<void(const QHostInfo&)> answer) {
                           systemHostLookup()(host, context, [this, answer](const QHostInfo& info) {
                               answer(info);
                               m_answered = true;
                           });
                       }};
    test::ScriptedRandom random;
    SpotDispatch dispatch = SpotDispatch([this] { return ownStation(); }, form.TimerSpots,
                                         form.TBSpots, context, formats, random, sender, "1.3.0");
};

TEST_P(UdpDispatchTest, EachReportArrivesAsOneDatagramOfExactlyItsBytes) {
    dispatch.sendSpot(test::callDecode("DL1ABC", "JO61", 144118000, Mode::JT65, -21, -23, "0.4"));
    dispatch.sendSpot(
        test::callDecode("K1JT", "FN20", 144120000, Mode::JT65, -5, 12, "", CallKind::QRZ));
    dispatch.sendSpot(
        test::callDecode("OH2/\xC4\xD6", "KP20", 1296080000, Mode::JT65, 3, 0, "x|y"));
    dispatch.sendQueued();
    if (GetParam().lookedUp) {
        // This tick came before the lookup answered: the reports wait for the next one.
        const std::string unfinished = "    ** SendSpotFromTimer Error 10100 - Host lookup not "
                                       "finished";
        EXPECT_THAT(errorLines(), ElementsAre(unfinished, unfinished, unfinished));
        EXPECT_EQ(dispatch.spotQueue().size(), 3u);
        ASSERT_TRUE(QTest::qWaitFor([this] { return addressKnown(); }, 5000));
        dispatch.sendQueued();
    }

    EXPECT_THAT(receive(3),
                ElementsAre("MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0",
                            "MAP65|DL1XYZ|JO62QM|144120000|K1JT|FN20|JT65|-5|12||QRZ|1.3.0",
                            "MAP65|DL1XYZ|JO62QM|1296080000|OH2/\xC4\xD6|KP20|JT65|3|0|x|y|CQ|"
                            "1.3.0"));
    EXPECT_THAT(receiver.drain(), IsEmpty());
    EXPECT_THAT(dispatch.spotQueue(), IsEmpty());
}

TEST_P(UdpDispatchTest, ReportTooLargeForADatagramStaysWhileTheOthersArrive) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return addressKnown(); }, 5000));
    Decode huge =
        test::callDecode("K1JT", "FN20", 144120000, Mode::JT65, -5, 12, "", CallKind::QRZ);
    huge.dt.assign(70000, '9');
    dispatch.sendSpot(test::callDecode("DL1ABC", "JO61", 144118000, Mode::JT65, -21, -23, "0.4"));
    dispatch.sendSpot(huge);
    dispatch.sendSpot(test::callDecode("W1AW", "FN31", 144121000, Mode::JT65, -9, 2, "1.1"));
    dispatch.sendQueued();

    EXPECT_THAT(receive(2),
                ElementsAre("MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0",
                            "MAP65|DL1XYZ|JO62QM|144121000|W1AW|FN31|JT65|-9|2|1.1|CQ|1.3.0"));
    EXPECT_THAT(receiver.drain(), IsEmpty());
    EXPECT_THAT(errorLines(), ElementsAre("    ** SendSpotFromTimer Error 6 - Datagram too large"));
    ASSERT_EQ(dispatch.spotQueue().size(), 1u);
    EXPECT_NE(dispatch.spotQueue()[0].report.find("|K1JT|"), std::string::npos);
}

// A literal address, and a name that the hosts file resolves without asking a server.
INSTANTIATE_TEST_SUITE_P(Hosts, UdpDispatchTest,
                         testing::Values(SpotHost{"Literal", "127.0.0.1", false},
                                         SpotHost{"Localhost", "localhost", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace telvaro
