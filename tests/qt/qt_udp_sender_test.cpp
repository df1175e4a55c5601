// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_udp_sender.h"

#include "send_outcome.h"
#include "udp_receiver.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace telvaro {
namespace {

using test::IsError;
using test::sendError;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A sample payload. The tests compare it whole with what arrives and do not read its fields.
constexpr const char* kReport =
    "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0";

/** Lookups that wait for the test to answer them, as a slow resolver does. */
class ScriptedLookup {
public:
    // The function returned captures this object, so it must outlive the sender using it. In the
    // fixture that holds: lookups is a member, while each sender is a local of the test body and
    // goes first. Just the latest callback is kept; a second lookup would replace an unanswered
    // one.
    HostLookup lookup() {
        return [this](const QString& host, QObject&, std::function<void(const QHostInfo&)> answer) {
            hosts.push_back(host);
            m_answer = std::move(answer);
        };
    }
    bool pending() const { return static_cast<bool>(m_answer); }

    void answer(const QString& address) { answer(QStringList{address}); }
    void answer(const QStringList& addresses) {
        QHostInfo info;
        QList<QHostAddress> found;
        for (const QString& address : addresses) {
            found.append(QHostAddress(address));
        }
        info.setAddresses(found);
        // The exchange empties m_answer before the callback runs. pending() is then already false,
        // and a lookup started from within the callback can store its own answer without having it
        // wiped afterwards. Answering when nothing is pending throws std::bad_function_call.
        std::exchange(m_answer, nullptr)(info);
    }
    void fail(QHostInfo::HostInfoError error) {
        QHostInfo info;
        info.setError(error);
        std::exchange(m_answer, nullptr)(info);
    }

    // One entry for each lookup started, in order, so its size tells the tests how many there
    // were.
    std::vector<QString> hosts;

private:
    std::function<void(const QHostInfo&)> m_answer;
};

class QtUdpSenderTest : public testing::Test {
protected:
    test::UdpReceiver receiver;
    ScriptedLookup lookups;
};

TEST_F(QtUdpSenderTest, SendFailsAtOnceUntilTheLookupAnswersThenGoesToTheAddressFound) {
    QtUdpSender sender("spots.example.org", receiver.port(), lookups.lookup());
    // The constructor itself starts the first lookup, before any send.
    EXPECT_THAT(lookups.hosts, ElementsAre("spots.example.org"));

    // However often the dispatch tries meanwhile, one lookup runs.
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_THAT(sendError(sender, kReport),
                    IsError(QtUdpSender::LookupUnfinished, "Host lookup not finished"));
    }
    EXPECT_EQ(lookups.hosts.size(), 1u);

    lookups.answer("127.0.0.1");
    EXPECT_EQ(sendError(sender, kReport), std::nullopt);
    EXPECT_EQ(receiver.receive(2000), kReport);
}

TEST_F(QtUdpSenderTest, IPv4AddressOfALookupIsPreferredWhereverItStands) {
    // The receiver listens on 127.0.0.1 alone: a report sent to ::1 never reaches it.
    QtUdpSender sender("spots.example.org", receiver.port(), lookups.lookup());
    // The IPv6 address stands first, so a sender that simply took the first entry would miss the
    // receiver.
    lookups.answer(QStringList{"::1", "127.0.0.1"});
    EXPECT_EQ(sendError(sender, kReport), std::nullopt);
    EXPECT_EQ(receiver.receive(2000), kReport);
}

TEST_F(QtUdpSenderTest, FailedLookupIsTheSendsErrorAndTheNextSendLooksUpAgain) {
    QtUdpSender sender("spots.example.org", receiver.port(), lookups.lookup());
    lookups.fail(QHostInfo::HostNotFound);
    // The failure is kept until a send reports it, and that same send starts the next lookup. That
    // is why the count is 2 after one failed send and 3 after the second.
    EXPECT_THAT(sendError(sender, kReport), IsError(QtUdpSender::HostNotFound, "Host not found"));
    EXPECT_EQ(lookups.hosts.size(), 2u);

    lookups.fail(QHostInfo::UnknownError);
    EXPECT_THAT(sendError(sender, kReport),
                IsError(QtUdpSender::LookupFailed, "Host lookup failed"));
    EXPECT_EQ(lookups.hosts.size(), 3u);

    lookups.answer("127.0.0.1");
    EXPECT_EQ(sendError(sender, kReport), std::nullopt);
    EXPECT_EQ(receiver.receive(2000), kReport);
}

TEST_F(QtUdpSenderTest, AddressIsKeptWhileARefreshIsUnansweredOrFails) {
    // Every send finds the address due for a refresh.
    QtUdpSender sender("spots.example.org", receiver.port(), lookups.lookup(),
                       std::chrono::milliseconds(0));
    // This answers lookup 1, from the constructor. "first" starts lookup 2, "second" starts none
    // because 2 is still open, and after 2 has failed "third" starts lookup 3. All three go to the
    // address of lookup 1.
    lookups.answer("127.0.0.1");

    EXPECT_EQ(sendError(sender, "first"), std::nullopt);
    ASSERT_TRUE(lookups.pending());
    EXPECT_EQ(sendError(sender, "second"), std::nullopt);
    lookups.fail(QHostInfo::HostNotFound);
    EXPECT_EQ(sendError(sender, "third"), std::nullopt);

    EXPECT_THAT(receiver.drain(), ElementsAre("first", "second", "third"));
    EXPECT_EQ(lookups.hosts.size(), 3u);
}

TEST_F(QtUdpSenderTest, AddressIsLookedUpAgainOnlyWhenOldOrAfterAFailedSend) {
    QtUdpSender sender("spots.example.org", receiver.port(), lookups.lookup());
    lookups.answer("127.0.0.1");
    for (int report = 0; report < 5; ++report) {
        ASSERT_EQ(sendError(sender, kReport), std::nullopt);
    }
    // Still just the constructor's lookup: five successful sends at the default refresh age ask
    // for no other.
    EXPECT_EQ(lookups.hosts.size(), 1u);

    // More than a UDP datagram can carry: refused before anything leaves.
    EXPECT_THAT(sendError(sender, std::string(70000, 'x')),
                IsError(QAbstractSocket::DatagramTooLargeError, "Datagram too large"));
    // The failed send made the address suspect and started lookup 2. The receiver has the five
    // earlier reports and nothing of the oversized one.
    EXPECT_EQ(lookups.hosts.size(), 2u);
    EXPECT_EQ(receiver.drain().size(), 5u);
}

TEST_F(QtUdpSenderTest, LiteralAddressIsUsedWithoutALookup) {
    QtUdpSender sender("127.0.0.1", receiver.port(), lookups.lookup());
    EXPECT_EQ(sendError(sender, kReport), std::nullopt);
    // With a host name this failure would start a new lookup; a literal address has nothing to
    // look up, so hosts stays empty.
    EXPECT_THAT(sendError(sender, std::string(70000, 'x')),
                IsError(QAbstractSocket::DatagramTooLargeError, "Datagram too large"));
    EXPECT_THAT(lookups.hosts, IsEmpty());
    EXPECT_THAT(receiver.drain(), ElementsAre(kReport));
}

/** A loopback port that nobody listens on, as far as one can tell. */
std::uint16_t unusedPort() {
    // Binding to port 0 lets the system pick a free port, and the socket's destructor gives it
    // back on return.
    QUdpSocket probe;
    EXPECT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    return probe.localPort();
}

// What the refusal callback was told, copied so that the test can match each refusal to its report
// after the callback has returned.
struct Refusal {
    std::string payload;
    std::error_code error;
};

TEST_F(QtUdpSenderTest, APortNobodyListensOnRefusesTheReportAfterItsSend) {
    QtUdpSender sender("127.0.0.1", unusedPort(), lookups.lookup());
    std::vector<Refusal> refusals;
    sender.onRefused([&refusals](const std::string& payload, const std::error_code& error) {
        refusals.push_back({payload, error});
    });
    // Handed to the network: the send itself cannot know.
    EXPECT_EQ(sendError(sender, kReport), std::nullopt);
    EXPECT_EQ(sendError(sender, "second"), std::nullopt);
    // Refusals come through the event loop, which has not run since the sends, so none can be here
    // yet.
    EXPECT_THAT(refusals, IsEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&refusals] { return refusals.size() == 2; }, 2000));
    EXPECT_EQ(refusals[0].payload, kReport);
    EXPECT_EQ(refusals[0].error.message(), "Connection refused");
    // Comparing with std::errc tests the meaning of the code, whatever error category the sender
    // uses for it.
    EXPECT_EQ(refusals[0].error, std::errc::connection_refused);
    EXPECT_EQ(refusals[1].payload, "second");
}

TEST_F(QtUdpSenderTest, EachDatagramLeavesFromAPortOfItsOwnAndAListenerRefusesNothing) {
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    QtUdpSender sender("127.0.0.1", listener.localPort(), lookups.lookup());
    int refusals = 0;
    sender.onRefused([&refusals](const std::string&, const std::error_code&) { ++refusals; });
    for (int report = 0; report < 3; ++report) {
        ASSERT_EQ(sendError(sender, "report " + std::to_string(report)), std::nullopt);
    }
    std::vector<std::uint16_t> ports;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The condition itself collects the datagrams: each time it is asked it empties the
            // listener's queue and notes the ports they came from.
            while (listener.hasPendingDatagrams()) {
                ports.push_back(listener.receiveDatagram().senderPort());
            }
            return ports.size() == 3;
        },
        2000));
    EXPECT_NE(ports[0], ports[1]);
    EXPECT_NE(ports[1], ports[2]);
    EXPECT_NE(ports[0], ports[2]);
    // The sockets still listen: a reply from the listener is no refusal.
    listener.writeDatagram("reply", QHostAddress::LocalHost, ports[0]);
    // Runs the event loop long enough for the reply to reach the sender's socket, so that a reply
    // mistaken for a refusal would be counted.
    QTest::qWait(200);
    EXPECT_EQ(refusals, 0);
}

/** The process's open descriptors, as the system counts them. */
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count - 1; // the one the count itself has open
}

TEST_F(QtUdpSenderTest, AtMostAFixedNumberOfSocketsAreOpenAndEachClosesAsItsListeningEnds) {
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    QtUdpSender sender("127.0.0.1", listener.localPort(), lookups.lookup());
    std::vector<std::size_t> openWhenToldOfRoom;
    // The descriptors are counted at the moment of the call, not afterwards, which is what shows
    // whether the sockets were closed before the sender announced its room.
    sender.onRoom([&openWhenToldOfRoom] { openWhenToldOfRoom.push_back(openDescriptors()); });
    // Taken when the listener and the sender exist but nothing has been sent, so any growth below
    // comes from the sockets of the sends.
    const std::size_t before = openDescriptors();
    EXPECT_EQ(sender.room(), QtUdpSender::kSockets);
    for (std::size_t report = 0; report < QtUdpSender::kSockets; ++report) {
        ASSERT_EQ(sendError(sender, "report " + std::to_string(report)), std::nullopt);
        // The report numbers start at 0: after the first send one place is gone, and after the
        // last the room is 0.
        EXPECT_EQ(sender.room(), QtUdpSender::kSockets - report - 1);
    }
    EXPECT_EQ(openDescriptors(), before + QtUdpSender::kSockets);
    // One sent without room takes the place of the oldest.
    EXPECT_EQ(sendError(sender, "report without room"), std::nullopt);
    // The count is unchanged although one more was sent, so the oldest socket was closed for the
    // new one.
    EXPECT_EQ(openDescriptors(), before + QtUdpSender::kSockets);
    EXPECT_THAT(openWhenToldOfRoom, IsEmpty());

    // Once their listening is over they are closed, before the sender says it has room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openWhenToldOfRoom.empty(); }, 5000));
    // One single entry equal to the starting count: the callback came once, for all the sockets
    // together, and none was still open by then.
    EXPECT_THAT(openWhenToldOfRoom, ElementsAre(before));
    EXPECT_EQ(sender.room(), QtUdpSender::kSockets);
    std::size_t arrived = 0;
    while (listener.hasPendingDatagrams()) {
        arrived += listener.receiveDatagram().data().startsWith("report ") ? 1 : 0;
    }
    // The extra one is the report sent without room. Losing its socket did not lose the oldest
    // report, which had already left.
    EXPECT_EQ(arrived, QtUdpSender::kSockets + 1);
}

TEST_F(QtUdpSenderTest, TheRefusalsOfEveryPartOfALongBatchAreHeard) {
    QtUdpSender sender("127.0.0.1", unusedPort(), lookups.lookup());
    std::set<std::string> refused;
    sender.onRefused([&refused](const std::string& payload, const std::error_code&) {
        refused.insert(payload);
    });
    int room = 0;
    sender.onRoom([&room] { ++room; });
    const std::size_t parts = 3;
    int sent = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        // Each part uses up all the room, then waits for the callback that says it is back. Part 0
        // waits for the first call, part 1 for the second, so going on early would fail the wait.
        while (sender.room() > 0) {
            ASSERT_EQ(sendError(sender, "report " + std::to_string(sent++)), std::nullopt);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return room == static_cast<int>(part) + 1; }, 5000));
    }
    // The payloads are numbered through all parts, so the set holds one entry per report and a
    // refusal that went unheard leaves it too small.
    EXPECT_EQ(refused.size(), parts * QtUdpSender::kSockets);
}

/**
 * Fills the process's table of descriptors, but for spare of them, for the
 * time of the object; a lower limit stands in for a full table of the usual
 * size.
 */
class FullDescriptorTable {
public:
    // Lowers the soft limit to 64 above the number now open, so that filling the table takes few
    // descriptors, opens /dev/null until the system refuses, and then closes spare of them again.
    // The hard limit stays as it was, so the destructor may raise the soft one back.
    explicit FullDescriptorTable(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        rlimit lowered = m_limit;
        lowered.rlim_cur = openDescriptors() + 64;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        // The loop has no other end than a failed open, which is how it finds the table full
        // without working out the number.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            m_taken.push_back(fd);
        }
        for (int i = 0; i < spare && !m_taken.empty(); ++i) {
            ::close(m_taken.back());
            m_taken.pop_back();
        }
    }
    ~FullDescriptorTable() {
        // Closes what the constructor opened and still holds, then restores the saved limit, so
        // the code after the object's scope can open sockets again.
        for (const int fd : m_taken) {
            ::close(fd);
        }
        ::setrlimit(RLIMIT_NOFILE, &m_limit);
    }

private:
    rlimit m_limit{};
    std::vector<int> m_taken;
};

TEST_F(QtUdpSenderTest, WithoutDescriptorsToSpareASendFailsAndNoLookupStarts) {
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    // The address is due for a refresh at every send.
    QtUdpSender sender("spots.example.org", listener.localPort(), lookups.lookup(),
                       std::chrono::milliseconds(0));
    lookups.answer("127.0.0.1");
    ASSERT_EQ(lookups.hosts.size(), 1u);
    // A few descriptors free, or nearly as many as it leaves: a socket could
    // still be made, but the rest of the program needs them; a lookup's
    // thread could not make its wake-up pipe.
    for (const int spare : {4, QtUdpSender::kSpareDescriptors - 2}) {
        // Made anew in each round and destroyed at its end, so the second value of spare starts
        // from the normal limit and not from a table already full.
        const FullDescriptorTable full(spare);
        EXPECT_THAT(sendError(sender, "report"),
                    IsError(QAbstractSocket::SocketResourceError, "Out of sockets"))
            << spare;
        // The second try shows that the first failure changed nothing: a failed send would
        // otherwise ask for a new lookup, and here it must not.
        EXPECT_THAT(sendError(sender, "report"),
                    IsError(QAbstractSocket::SocketResourceError, "Out of sockets"))
            << spare;
    }
    // No socket listens: nothing to wait for before the next send.
    EXPECT_EQ(sender.room(), QtUdpSender::kSockets);
    EXPECT_EQ(lookups.hosts.size(), 1u);
    // With the descriptors back, the send succeeds on the address it already had and starts the
    // refresh that was due, lookup 2.
    EXPECT_EQ(sendError(sender, "report"), std::nullopt);
    EXPECT_EQ(lookups.hosts.size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.hasPendingDatagrams(); }, 2000));
}

TEST_F(QtUdpSenderTest, AFailedLookupIsNotTriedAgainWithoutDescriptorsToSpare) {
    QtUdpSender sender("spots.example.org", receiver.port(), lookups.lookup());
    lookups.fail(QHostInfo::HostNotFound);
    {
        // The block ends before the next send, so that one has descriptors again.
        const FullDescriptorTable full(4);
        EXPECT_THAT(sendError(sender, kReport),
                    IsError(QAbstractSocket::SocketResourceError, "Out of sockets"));
    }
    EXPECT_EQ(lookups.hosts.size(), 1u);
    // The lookup's own error was kept while descriptors were short. It is reported now, and this
    // send starts the second lookup.
    EXPECT_THAT(sendError(sender, kReport), IsError(QtUdpSender::HostNotFound, "Host not found"));
    EXPECT_EQ(lookups.hosts.size(), 2u);
}

TEST_F(QtUdpSenderTest, LiteralIpv6AddressIsUsedWithoutALookup) {
    QUdpSocket ipv6Receiver;
    // A machine without IPv6 on loopback cannot run this test, so it is skipped there and not
    // failed.
    if (!ipv6Receiver.bind(QHostAddress::LocalHostIPv6, 0)) {
        GTEST_SKIP() << "no IPv6 loopback here: " << ipv6Receiver.errorString().toStdString();
    }
    QtUdpSender sender("::1", ipv6Receiver.localPort(), lookups.lookup());
    EXPECT_EQ(sendError(sender, kReport), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ipv6Receiver.hasPendingDatagrams(); }, 2000));
    EXPECT_EQ(ipv6Receiver.receiveDatagram().data().toStdString(), kReport);
    EXPECT_THAT(lookups.hosts, IsEmpty());
}

} // namespace
} // namespace telvaro
