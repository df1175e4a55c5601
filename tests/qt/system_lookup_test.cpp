// SPDX-License-Identifier: GPL-3.0-or-later
// The spot sender's real host lookup against a DNS server of the test's own,
// in a network of the test's own: a resolver that does not answer holds up no
// send and no event of the window, a name that does not exist fails the send
// until it does, and an unreachable network fails it at once.
//
// The program has its own main: it moves into that network before any thread
// starts.

#include "qt/qt_udp_sender.h"

#include "loopback_dns_server.h"
#include "loopback_resolver.h"
#include "send_outcome.h"
#include "udp_receiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace telvaro {
namespace {

using ::testing::Each;
using ::testing::Eq;

constexpr const char* kReport =
    "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0";
// Far longer than the test keeps the resolver silent: a lookup that held the
// event loop would show as a gap of this length.
constexpr int kResolverTimeoutSeconds = 5;

/** Why the program has no network of its own; empty when it has. */
std::string g_noNetworkOfItsOwn;

/** The error number of a send, 0 when it went out. */
int sendErrorNumber(QtUdpSender& sender) {
    const auto error = test::sendError(sender, kReport);
    return error ? error->code().value() : 0;
}

class SystemLookupTest : public testing::Test {
protected:
    void SetUp() override {
        if (!g_noNetworkOfItsOwn.empty()) {
            GTEST_SKIP() << "no network of the test's own: " << g_noNetworkOfItsOwn;
        }
        dns.emplace();
        receiver.emplace();
    }

    std::optional<test::LoopbackDnsServer> dns;
    std::optional<test::UdpReceiver> receiver;
};

TEST_F(SystemLookupTest, SilentResolverHoldsUpNoSendAndNoEventOfTheWindow) {
    QtUdpSender sender("slow.spots.test", receiver->port());

    // The dispatch timer of a busy window, trying to send at every beat.
    QElapsedTimer clock;
    std::vector<qint64> beats;
    std::vector<int> errors;
    QTimer beat;
    beat.setInterval(20);
    QObject::connect(&beat, &QTimer::timeout, &beat, [&] {
        beats.push_back(clock.elapsed());
        errors.push_back(sendErrorNumber(sender));
    });
    clock.start();
    beat.start();
    QTest::qWait(1000);
    beat.stop();

    EXPECT_GE(dns->queries(), 1) << "the lookup never asked the server";
    ASSERT_GE(beats.size(), 10u);
    qint64 longestGap = beats.front();
    for (std::size_t i = 1; i < beats.size(); ++i) {
        longestGap = std::max(longestGap, beats[i] - beats[i - 1]);
    }
    EXPECT_LT(longestGap, 500) << "the event loop stood still";
    EXPECT_THAT(errors, Each(Eq(QtUdpSender::LookupUnfinished)));

    // The server answers at last that there is no such name; each send
    // after that looks the name up again, until the server knows it.
    dns->answerWith(test::LoopbackDnsServer::Answer::NoSuchName);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sendErrorNumber(sender) == QtUdpSender::HostNotFound; }, 5000));
    dns->answerWith(test::LoopbackDnsServer::Answer::Loopback);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sendErrorNumber(sender) == 0; }, 5000));
    EXPECT_EQ(receiver->receive(2000), kReport);
}

TEST_F(SystemLookupTest, NetworkWithoutARouteFailsTheSendAtOnce) {
    // Only loopback is up here: nothing can leave for an address outside it.
    QtUdpSender sender("192.0.2.1", receiver->port());
    EXPECT_THAT(test::sendError(sender, kReport),
                test::IsError(QAbstractSocket::NetworkError, "Network unreachable"));
}

} // namespace
} // namespace telvaro

int main(int argc, char** argv) {
    try {
        telvaro::test::enterNetworkWithLoopbackResolver(telvaro::kResolverTimeoutSeconds);
    } catch (const std::system_error& error) {
        telvaro::g_noNetworkOfItsOwn = error.what();
    }
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
