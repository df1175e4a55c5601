// SPDX-License-Identifier: GPL-3.0-or-later
// The channel to the servers of a multicast group, over real sockets in the
// test program's own network, where loopback carries the group.
#include "network_of_its_own.h"
#include "private_network.h"
#include "qt/qt_message_channel.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

namespace telvaro {
namespace {

TEST(QtMessageChannelGroup, SendsToTheGroupAndHearsOnlyWhatComesFromTheServersPort) {
    ASSERT_TRUE(test::g_noNetworkOfItsOwn.empty())
        << "no network of the test's own: " << test::g_noNetworkOfItsOwn;
    test::routeMulticastOnLoopback();
    const QHostAddress group(QStringLiteral("239.255.0.1"));
    QUdpSocket server;
    ASSERT_TRUE(server.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress));
    ASSERT_TRUE(server.joinMulticastGroup(group));

    QtMessageChannel channel;
    std::vector<std::string> received;
    channel.onReceived([&received](const std::string& datagram) { received.push_back(datagram); });
    channel.open({"239.255.0.1", server.localPort(), 1, {}}, 2048);
    channel.send("hello");
    ASSERT_TRUE(QTest::qWaitFor([&server] { return server.hasPendingDatagrams(); }, 5000));
    const QNetworkDatagram first = server.receiveDatagram();
    EXPECT_EQ(first.data().toStdString(), "hello");
    EXPECT_EQ(first.destinationAddress(), group);

    // Whoever joined the group is a server, but only from the group's port.
    QUdpSocket otherPort;
    ASSERT_TRUE(otherPort.bind(QHostAddress::LocalHost, 0));
    otherPort.writeDatagram("forged", first.senderAddress(), first.senderPort());
    server.writeDatagram("answer", first.senderAddress(), first.senderPort());
    ASSERT_TRUE(QTest::qWaitFor([&received] { return !received.empty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(received, std::vector<std::string>{"answer"});
}

} // namespace
} // namespace telvaro
