// SPDX-License-Identifier: GPL-3.0-or-later
// What sharing the decodes costs a look: the whole program on virtual time
// takes up a burst of 2,000 decodes of this minute in one look, with sharing
// off and with sharing on, each decode then encoded and sent through the real
// socket (QtMessageChannel) to a server listening on loopback; beside them,
// for comparison, the system's own cost of as many datagrams of that size
// sent on a plain socket to the same kind of server.

#include "app/telvaro.h"
#include "map65_log.h"
#include "qt/qt_message_channel.h"
#include "telvaro_harness.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

namespace telvaro::bench {
namespace {

constexpr std::uint64_t kBurst = 2000;
/** The harness's clock starts at 10:00:00 UTC; the timed look comes at 10:00:30. */
constexpr int kFreshHhmm = 1000;
constexpr const char* kLast = "last";

/**
 * One look at a burst, timed on the window's thread; the channel's own
 * thread sends the datagrams, and the next look waits until the server has
 * them all.
 */
void look2000Decodes(benchmark::State& state, bool sharing) {
    QUdpSocket server;
    if (!server.bind(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("no socket for the server");
        return;
    }
    // Big enough for the whole burst, so nothing the server misses is resent or refused.
    server.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(8 << 20));
    QtMessageChannel channel;
    std::size_t datagrams = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<test::TelvaroHarness>();
        h->otherChannel = &channel;
        h->writeConfig("[OPTIONS]\nMonitorOnStarup=1\nTrace=0\nMyStationId=DL1XYZ\n"
                       "MyLocator=JO62QM\nRxLog=" +
                       h->logFile() + "\n" +
                       (sharing ? "ShareDecodes=1\nShareServer=127.0.0.1\nSharePort=" +
                                      std::to_string(server.localPort()) + "\n"
                                : std::string()));
        std::ofstream(h->logFile(), std::ios::binary | std::ios::trunc) << "marker\r\n";
        h->start();
        h->timers.advance(15000); // the first look finds the place
        appendLogLines(h->logFile(), 0, kBurst, kFreshHhmm);
        state.ResumeTiming();
        h->timers.advance(15000);
        state.PauseTiming();
        // The datagrams leave from the channel's own thread: all of the look's
        // are out once a last one handed over after them has arrived.
        if (sharing) {
            channel.send(kLast);
            bool last = false;
            while (!last && server.waitForReadyRead(5000)) {
                while (server.hasPendingDatagrams()) {
                    last = server.receiveDatagram().data() == kLast;
                    datagrams += last ? 0 : 1;
                }
            }
        }
        h.reset();
        state.ResumeTiming();
    }
    state.counters["datagrams per look"] = benchmark::Counter(
        static_cast<double>(datagrams) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBurst));
}

void Look2000DecodesSharingOff(benchmark::State& state) {
    look2000Decodes(state, false);
}
BENCHMARK(Look2000DecodesSharingOff)->Unit(benchmark::kMillisecond);

void Look2000DecodesSharingOn(benchmark::State& state) {
    look2000Decodes(state, true);
}
BENCHMARK(Look2000DecodesSharingOn)->Unit(benchmark::kMillisecond);

/** 2,000 datagrams the size of a Decode, each a send(2) on a connected socket, and nothing else. */
void Send2000DatagramsOnAPlainSocket(benchmark::State& state) {
    const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int client = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const int buffer = 8 << 20;
    ::setsockopt(server, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("no sockets");
    }
    // A Decode of "CQ DL1ABC JO61" from "Telvaro" is 73 bytes.
    const std::string datagram(73, 'x');
    char drained[128];
    for (auto _ : state) {
        for (std::uint64_t i = 0; i < kBurst; ++i) {
            ::send(client, datagram.data(), datagram.size(), 0);
        }
        state.PauseTiming();
        while (::recv(server, drained, sizeof drained, MSG_DONTWAIT) > 0) {
        }
        state.ResumeTiming();
    }
    ::close(client);
    ::close(server);
}
BENCHMARK(Send2000DatagramsOnAPlainSocket)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace telvaro::bench

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
