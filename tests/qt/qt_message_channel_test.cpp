// SPDX-License-Identifier: GPL-3.0-or-later
// The channel to a server of the WSJT-X protocol over real UDP sockets on
// loopback: a server of the test's own on a port the system picks.
#include "qt/qt_message_channel.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

namespace telvaro {
namespace {

// The length limit handed to open. The test of an overlong datagram expects one byte more than
// this, 2049.
constexpr std::size_t kMax = 2048;

// The server is bound before a test body runs, so its port is known when the channel opens. The
// callbacks collect into the two vectors while Qt's event loop runs, which is why the tests wait
// with qWaitFor before looking at them.
class QtMessageChannelTest : public testing::Test {
protected:
    QtMessageChannelTest() {
        EXPECT_TRUE(server.bind(QHostAddress::LocalHost, 0));
        channel.onReceived([this](const std::string& datagram) { received.push_back(datagram); });
        channel.onRefused(
            [this](const std::string& description) { refusals.push_back(description); });
    }
    MessageChannel::Server serverAt(quint16 port) { return {"127.0.0.1", port, 1, {}}; }
    /** The next datagram the server gets. */
    QNetworkDatagram serverReceives() {
        // Waiting runs the event loop for at most 5 seconds. A timeout marks the test as failed
        // but does not stop it, so the caller then goes on with an empty datagram.
        EXPECT_TRUE(QTest::qWaitFor([this] { return server.hasPendingDatagrams(); }, 5000));
        return server.receiveDatagram();
    }

    QUdpSocket server;
    QtMessageChannel channel;
    std::vector<std::string> received;
    std::vector<std::string> refusals;
};

TEST_F(QtMessageChannelTest, SendsToTheServerAndHearsOnlyWhatTheServerAnswers) {
    channel.open(serverAt(server.localPort()), kMax);
    // The first four bytes are outside ASCII, so the comparison below also shows that the channel
    // sends bytes as they are, without a text conversion.
    channel.send(std::string("\xad\xbc\xcb\xda", 4) + "hello");
    const QNetworkDatagram first = serverReceives();
    EXPECT_EQ(first.data().toStdString(), std::string("\xad\xbc\xcb\xda", 4) + "hello");

    // Another program on this machine knows the channel's port: not the server.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    stranger.writeDatagram("forged", first.senderAddress(), first.senderPort());
    // Nor is one sending from the server's port at another address.
    QUdpSocket elsewhere;
    // The same port number can be bound twice because the addresses differ. A channel that
    // compared the port alone would let this datagram through.
    ASSERT_TRUE(elsewhere.bind(QHostAddress("127.0.0.2"), server.localPort()));
    elsewhere.writeDatagram("forged too", first.senderAddress(), first.senderPort());
    // The real answer goes out last, after both forged ones. The extra 100 ms below give a wrongly
    // accepted datagram time to show up in the list.
    server.writeDatagram("answer", first.senderAddress(), first.senderPort());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !received.empty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(received, std::vector<std::string>{"answer"});
    EXPECT_TRUE(refusals.empty());
}

TEST_F(QtMessageChannelTest, ABurstHandedOverLeavesWholeInOrderAlsoWhenTheChannelClosesOrGoes) {
    // Nobody reads while the burst is sent, so the server asks for an 8 MiB buffer (8 << 20) to
    // hold the 2000 datagrams until the loop below fetches them.
    server.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(8 << 20));
    std::vector<std::string> burst;
    for (int i = 0; i < 2000; ++i) {
        burst.push_back("decode " + std::to_string(i));
    }
    {
        // The test runs no event loop inside this block, so whatever is still queued has to leave
        // through close, the second open or the destructor. "last" belongs to the second opening
        // and must still come after "close".
        QtMessageChannel going;
        going.open(serverAt(server.localPort()), kMax);
        going.sendAll(burst);
        going.send("close");
        going.close();
        going.open(serverAt(server.localPort()), kMax);
        going.send("last");
    } // goes at once after the hand-over, as the program does when it ends
    std::vector<std::string> arrived;
    // The goal is 2000 + 2 datagrams. Five seconds of silence also end the loop, so a lost
    // datagram shows as a difference in the comparison and not as a hang.
    while (arrived.size() < burst.size() + 2 && server.waitForReadyRead(5000)) {
        while (server.hasPendingDatagrams()) {
            arrived.push_back(server.receiveDatagram().data().toStdString());
        }
    }
    burst.push_back("close");
    burst.push_back("last");
    EXPECT_EQ(arrived, burst);
}

TEST_F(QtMessageChannelTest, ADatagramLongerThanTheLimitComesCutOneByteBeyondIt) {
    channel.open(serverAt(server.localPort()), kMax);
    channel.send("hello");
    const QNetworkDatagram first = serverReceives();
    server.writeDatagram(QByteArray(60000, 'x'), first.senderAddress(), first.senderPort());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !received.empty(); }, 5000));
    // Of the 60000 bytes sent, 2049 arrive. The one byte beyond the limit lets the receiver tell a
    // cut datagram from one of exactly 2048 bytes.
    EXPECT_EQ(received.front(), std::string(kMax + 1, 'x'));
}

TEST_F(QtMessageChannelTest, AServerHostThatSaysNoOneListensIsTold) {
    // A port that was free a moment ago.
    QUdpSocket gone;
    ASSERT_TRUE(gone.bind(QHostAddress::LocalHost, 0));
    // The port has to be read before close, since a closed socket no longer reports it.
    const quint16 port = gone.localPort();
    gone.close();
    channel.open(serverAt(port), kMax);
    channel.send("hello");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !refusals.empty(); }, 5000));
    EXPECT_EQ(refusals.front(), "Connection refused");
    EXPECT_TRUE(received.empty());
}

TEST_F(QtMessageChannelTest, OpensOnlyForAnAddressAndInterfacesThatExist) {
    // Turns the outcome of open into text: the message of the error thrown, or "opened". Every
    // call uses the same channel, so a successful open here also follows failed ones.
    const auto openError = [this](const MessageChannel::Server& s) {
        try {
            channel.open(s, kMax);
        } catch (const std::system_error& error) {
            return error.code().message();
        }
        return std::string("opened");
    };
    // Even a name that every machine knows is turned down: open takes literal addresses and looks
    // nothing up.
    EXPECT_EQ(openError({"localhost", 2237, 1, {}}), "Not an IP address");
    EXPECT_EQ(openError({"127.0.0.1; rm -rf /", 2237, 1, {}}), "Not an IP address");
    EXPECT_EQ(openError({"239.255.0.1", 2237, 1, {"no-such-interface0"}}),
              "No such network interface");
    EXPECT_EQ(openError({"239.255.0.1", 2237, 1, {}}), "opened");
    EXPECT_EQ(openError(serverAt(server.localPort())), "opened");
    channel.close();
    EXPECT_THROW(channel.send("hello"), std::system_error);
}

} // namespace
} // namespace telvaro
