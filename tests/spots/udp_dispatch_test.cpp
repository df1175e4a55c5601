#include "spots/spot_dispatch.h"

#include "core_rig.h"
#include "fake_ports.h"
#include "form/form.h"
#include "gui/qt_udp_sender.h"
#include "platform/locale_formats.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"
#include "udp_receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvaro {
namespace {

/** Reports through the real sender to a real socket on the loopback interface. */
class UdpDispatchTest : public testing::TestWithParam<const char*>, public test::CoreRig {
protected:
    test::UdpReceiver receiver;
    QtUdpSender sender{GetParam(), receiver.port()};
    test::ScriptedRandom random;
    SpotDispatch dispatch =
        SpotDispatch(form.TBCallsign, form.TBLocator, form.TimerSpots, form.TBSpots, trace,
                     activity, clock, formats, random, sender, "1.3.0");
};

TEST_P(UdpDispatchTest, EachReportArrivesAsOneDatagramOfExactlyItsBytes) {
    form.TBCallsign.setText("DL1XYZ");
    form.TBLocator.setText("JO62QM");
    dispatch.sendSpot({"DL1ABC", "JO61", "144118000", "JT65", "-21", "-23", "0.4", "CQ"});
    dispatch.sendSpot({"K1JT", "FN20", "144120000", "JT65", "-5", "12", "", "QRZ"});
    dispatch.sendSpot({"OH2/\xC4\xD6", "KP20", "1296080000", "JT65", "3", "0", "x|y", "CQ"});
    dispatch.sendQueued();

    const std::vector<std::string> expected{
        "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|144120000|K1JT|FN20|JT65|-5|12||QRZ|1.3.0",
        "MAP65|DL1XYZ|JO62QM|1296080000|OH2/\xC4\xD6|KP20|JT65|3|0|x|y|CQ|1.3.0"};
    std::vector<std::string> received;
    while (received.size() < expected.size()) {
        const auto datagram = receiver.receive(2000);
        ASSERT_TRUE(datagram) << "after " << received.size() << " datagrams";
        received.push_back(*datagram);
    }
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(receiver.drain().empty());
    EXPECT_TRUE(dispatch.spotQueue().empty());
}

// A literal address, and a name that the hosts file resolves without asking a server.
INSTANTIATE_TEST_SUITE_P(Hosts, UdpDispatchTest, testing::Values("127.0.0.1", "localhost"));

} // namespace
} // namespace telvaro
