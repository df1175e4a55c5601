// SPDX-License-Identifier: GPL-3.0-or-later
// The built program shares MAP65's decodes with WSJT-X's own reference
// server of the protocol, udp_daemon, in a network of the test's own: once
// as a server on 127.0.0.1:2237, once as one that joined the multicast
// group 239.255.0.1 on loopback. The scripted MAP65 writes JT65 and Q65
// decodes, then erases its log and writes on.

#include "map65_lines.h"
#include "platform/system_clock.h"
#include "private_network.h"
#include "program_home.h"
#include "program_process.h"
#include "temp_dir.h"
#include "trace_lines.h"
#include "udp_daemon.h"
#include "wsjtx_datagrams.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

using namespace std::chrono_literals;
using test::Map65Decode;

constexpr std::uint16_t kPort = 2237;

/** The decodes as MAP65 writes them, each line ended as its Windows build does. */
std::string logLines(const std::vector<Map65Decode>& decodes) {
    std::string text;
    for (const Map65Decode& d : decodes) {
        text += (d.message.size() > 22 ? test::map65LineQ65(d) : test::map65Line30(d)) + "\r\n";
    }
    return text;
}

bool contains(const std::string& file, const std::string& text) {
    return std::filesystem::exists(file) && test::readFile(file).find(text) != std::string::npos;
}

/** Joins the IPv4 multicast group on loopback beside udp_daemon, and keeps what it hears. */
class GroupListener {
public:
    explicit GroupListener(const char* group) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(kPort);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        ip_mreq membership{};
        ::inet_pton(AF_INET, group, &membership.imr_multiaddr);
        membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) !=
                0) {
            throw std::system_error(errno, std::generic_category(), "join the group");
        }
    }
    ~GroupListener() { ::close(m_fd); }
    GroupListener(const GroupListener&) = delete;
    GroupListener& operator=(const GroupListener&) = delete;

    /** Everything that has arrived by now. */
    std::vector<std::string> drain() {
        pollfd p{m_fd, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t length = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (length >= 0) {
                m_heard.emplace_back(buffer, static_cast<std::size_t>(length));
            }
        }
        return m_heard;
    }

private:
    int m_fd = -1;
    std::vector<std::string> m_heard;
};

/** "10:04" as MAP65 writes the time now, and the line udp_daemon writes of a decode. */
struct Now {
    int hhmm;
    std::string qtime;
};
Now utcNow() {
    const CalendarFields utc = calendarFields(SystemClock().utcNow());
    char qtime[32];
    std::snprintf(qtime, sizeof qtime, "QTime(\"%02d:%02d:00.000\")", utc.hour, utc.minute);
    return {utc.hour * 100 + utc.minute, qtime};
}

std::string decodeDebugLine(const Now& now, int snr, const char* dt, int df, const char* mode) {
    return test::UdpDaemon::decodeLine(now.qtime, snr, dt, df, mode);
}

/**
 * The run both tests make: Telvaro starts sharing with the server, MAP65
 * writes three decodes (two JT65, one Q65), erases its log and writes one
 * more, and Telvaro is asked to end. Returns the program's trace.
 */
std::vector<std::string> runNight(test::UdpDaemon& daemon, const std::string& server,
                                  const std::function<void()>& afterEach = {}) {
    const test::ProgramHome run("ShareDecodes=1\nShareServer=" + server + "\nSharePort=2237\n");
    const test::TempDir& home = run.home;
    const std::string& configHome = run.configHome;
    const std::string& log = run.log;
    const std::string& trace = run.trace;
    test::writeFile(log, logLines({{144.105, 12, 0.3, 90, -25, 712, "K1JT W3SZ FN20"}}));

    QProcess program;
    test::prepareProgram(program, home, configHome);
    program.start(TELVARO_PROGRAM, {});
    EXPECT_TRUE(program.waitForStarted(10000));
    EXPECT_TRUE(daemon.waitFor("Discovered WSJT-X instance: Telvaro(", 10s)) << daemon.output();
    for (int i = 0; i < 100 && !contains(trace, "Monitoring started"); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    // The first look, 15 s after the start, only finds the place in the log.
    std::this_thread::sleep_for(17s);

    const Now now = utcNow();
    test::appendFile(
        log, logLines({{144.118, -23, 0.4, 45, -21, now.hhmm, "CQ DL1ABC JO61"},
                       {144.125, 31, -1.1, 90, -24, now.hhmm, "DL1ABC K1JT FN20"},
                       {144.150, -5, 0.7, 0, -19, now.hhmm, "CQ SM5XYZ JP80 Q65 LONG MSG"}}));
    EXPECT_TRUE(daemon.waitFor("Decoded CQ SM5XYZ JP80 Q65 LONG MSG", 20s)) << daemon.output();
    if (afterEach) {
        afterEach();
    }
    // MAP65 erases its log and writes on.
    const Now later = utcNow();
    test::writeFile(log, logLines({{144.130, -2, 0.0, 0, -26, later.hhmm, "CQ W5LUA EM13"}}));
    EXPECT_TRUE(daemon.waitFor("Decoded CQ W5LUA EM13", 20s)) << daemon.output();
    if (afterEach) {
        afterEach();
    }

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(daemon.waitFor("Removed WSJT-X instance: Telvaro(", 5s)) << daemon.output();

    const std::string& out = daemon.output();
    const std::vector<std::string> inOrder{
        "Discovered WSJT-X instance: Telvaro(",
        decodeDebugLine(now, -21, "0.4", 118000, "#"),
        "Decoded CQ DL1ABC JO61",
        decodeDebugLine(now, -24, "-1.1", 125000, "#"),
        "Decoded DL1ABC K1JT FN20",
        decodeDebugLine(now, -19, "0.7", 150000, ":"),
        "Decoded CQ SM5XYZ JP80 Q65 LONG MSG",
        decodeDebugLine(later, -26, "0", 130000, "#"),
        "Decoded CQ W5LUA EM13",
        "Removed WSJT-X instance: Telvaro(",
    };
    std::size_t at = 0;
    for (const std::string& text : inOrder) {
        const std::size_t found = out.find(text, at);
        EXPECT_NE(found, std::string::npos) << "after " << at << ": " << text << "\n" << out;
        if (found != std::string::npos) {
            at = found + text.size();
        }
    }
    // No decode twice, and none from before the start.
    EXPECT_EQ(daemon.occurrences("Decoded "), 4) << out;
    EXPECT_EQ(out.find("K1JT W3SZ"), std::string::npos);
    return test::traceTexts(trace);
}

TEST(SharingTest, UdpDaemonOnLoopbackSeesEveryDecodeAndTheClose) {
    try {
        test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    test::UdpDaemon daemon(TELVARO_UDP_DAEMON, {"-p", "2237"});
    ASSERT_TRUE(daemon.started());
    for (int i = 0; i < 100 && !test::udpPortBound(kPort); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(test::udpPortBound(kPort));
    const std::vector<std::string> trace = runNight(daemon, "127.0.0.1");
    // udp_daemon says nothing of a Clear; the trace says where it went. The
    // Replay is the one udp_daemon sends a client it discovers.
    const std::vector<std::string> sharing = test::linesStartingWith(trace, "Sharing decodes");
    EXPECT_EQ(sharing,
              (std::vector<std::string>{
                  "Sharing decodes with 127.0.0.1:2237", "Sharing decodes: 0 decodes replayed",
                  "Sharing decodes: the log was erased or replaced, decodes cleared",
                  "Sharing decodes stopped"}));
}

TEST(SharingTest, UdpDaemonInAMulticastGroupSeesTheSameAndTheGroupHearsTheClear) {
    try {
        test::enterPrivateNetwork();
        test::routeMulticastOnLoopback();
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "cannot make a network namespace for the program: " << error.what();
    }
    test::UdpDaemon daemon(TELVARO_UDP_DAEMON, {"-g", "239.255.0.1", "-p", "2237"});
    ASSERT_TRUE(daemon.started());
    for (int i = 0; i < 100 && !test::udpPortBound(kPort); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(test::udpPortBound(kPort));
    // Whoever else joined the group hears every message, as it was sent.
    GroupListener group("239.255.0.1");
    runNight(daemon, "239.255.0.1", [&group] { group.drain(); });

    std::vector<std::string> heard;
    for (const std::string& message : test::summary(test::readAll(group.drain()))) {
        if (message != "Heartbeat") {
            heard.push_back(message);
        }
    }
    // The second Status answers the Replay udp_daemon sends a client it discovers.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "Status 0 JT65", "Status 0 JT65", "Status 144000000 JT65",
                         "Decode CQ DL1ABC JO61", "Decode DL1ABC K1JT FN20",
                         "Status 144000000 Q65A", "Decode CQ SM5XYZ JP80 Q65 LONG MSG", "Clear",
                         "Status 144000000 JT65", "Decode CQ W5LUA EM13", "Close"}));
}

} // namespace
} // namespace telvaro
