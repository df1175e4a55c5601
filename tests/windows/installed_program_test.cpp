// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program as an operator gets it: the installer run silently in
// a fresh Wine prefix, the installed telvaro.exe monitoring receive logs that
// MAP65 writes there and reporting over real UDP, its window on an X display,
// and the uninstaller. The reports must be the very bytes the Linux program
// sends for the same logs (the cases under tests/data/cases).
//
// Everything runs in a network namespace of the test's own, so the spot
// service's port is free whatever holds it on this machine, and nothing
// leaves it. The installer comes from scripts/package-windows --localtest,
// named by TELVARO_WINDOWS_SETUP; the older build's installer it upgrades by
// TELVARO_WINDOWS_OLDER_SETUP.

#include "map65_lines.h"
#include "private_network.h"
#include "temp_dir.h"
#include "udp_daemon.h"
#include "udp_receiver.h"

#include "ports/datagram_sender.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace telvaro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kProgramFolder = "drive_c/Program Files/Telvaro";
// The installer's key in "Apps and features", as the registry file spells it
// (under Wow6432Node, where a 32-bit installer writes).
constexpr const char* kUninstallKey = "\\\\CurrentVersion\\\\Uninstall\\\\Telvaro]";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

bool endsEveryLineWithCrLf(const std::string& text) {
    if (text.empty() || text.back() != '\n') {
        return false;
    }
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return false;
        }
    }
    return true;
}

std::string replaced(std::string text, const std::string& name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
    return text;
}

/** Waits up to timeout for done() to hold, looking every 100 ms. */
template <typename Done> bool waitFor(Done done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

/**
 * The manifest that Windows reads from a program as it starts it: resource 1
 * of type RT_MANIFEST (24) in the resource section of its PE file. Empty
 * when there is none.
 */
std::string programManifest(const std::string& exe) {
    const auto read = [&exe](std::size_t at, std::size_t size) -> std::uint64_t {
        std::uint64_t value = 0;
        if (at + size <= exe.size()) {
            std::memcpy(&value, exe.data() + at, size); // PE files are little-endian, as x86
        }
        return value;
    };
    const std::size_t pe = read(0x3c, 4);
    if (exe.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
        return {};
    }
    const std::size_t sections = read(pe + 6, 2);
    const std::size_t optional = pe + 24;
    const std::size_t optionalSize = read(pe + 20, 2);
    // The data directories: the resource table is the third.
    const std::size_t directories = optional + (read(optional, 2) == 0x20b ? 112 : 96);
    const std::uint64_t resources = read(directories + 16, 4);
    const auto fileOffset = [&](std::uint64_t rva) -> std::size_t {
        for (std::size_t i = 0; i < sections; ++i) {
            const std::size_t header = optional + optionalSize + i * 40;
            const std::uint64_t address = read(header + 12, 4);
            const std::uint64_t size = std::max(read(header + 8, 4), read(header + 16, 4));
            if (rva >= address && rva < address + size) {
                return rva - address + read(header + 20, 4);
            }
        }
        return exe.size();
    };
    const std::size_t base = fileOffset(resources);
    // The entry of a resource directory with this id, as an offset into the section.
    const auto entry = [&](std::size_t directory, std::uint64_t id) -> std::optional<std::size_t> {
        const std::size_t count = read(base + directory + 12, 2) + read(base + directory + 14, 2);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = base + directory + 16 + i * 8;
            if (id == 0 || read(at, 4) == id) {
                return read(at + 4, 4) & 0x7fffffff;
            }
        }
        return std::nullopt;
    };
    const auto type = entry(0, 24);
    const auto name = type ? entry(*type, 1) : std::nullopt;
    const auto language = name ? entry(*name, 0) : std::nullopt; // the first language
    if (!language) {
        return {};
    }
    const std::size_t data = fileOffset(read(base + *language, 4));
    return data < exe.size() ? exe.substr(data, read(base + *language + 4, 4)) : std::string();
}

/** The Start-menu entries named name.lnk anywhere in the prefix's drive C. */
std::vector<fs::path> shortcutsNamed(const fs::path& driveC, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(driveC)) {
        if (entry.path().filename() == name + ".lnk") {
            found.push_back(entry.path());
        }
    }
    return found;
}

/** A Wine prefix of the test's own: a Windows machine in a folder. */
class WinePrefix {
public:
    explicit WinePrefix(fs::path dir) : m_dir(std::move(dir)) {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("WINEPREFIX", QString::fromStdString(m_dir.string()));
        m_env.insert("WINEDEBUG", "-all");
        // No Mono or Gecko installer dialogs while the prefix is made.
        m_env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        // Trace time stamps in the dd/mm/yyyy form the Linux tests read.
        m_env.insert("LC_ALL", "en_GB.UTF-8");
        m_env.remove("DISPLAY");
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    const fs::path& dir() const { return m_dir; }
    fs::path driveC() const { return m_dir / "drive_c"; }

    /** %APPDATA% of the prefix's user. */
    fs::path appData() const {
        for (const auto& user : fs::directory_iterator(driveC() / "users")) {
            if (user.path().filename() != "Public" && fs::is_directory(user.path() / "AppData")) {
                return user.path() / "AppData" / "Roaming";
            }
        }
        throw std::runtime_error("no user profile in " + m_dir.string());
    }

    /** Runs a Windows program to its end; its exit code, or -1. */
    int run(const QStringList& arguments, int timeoutMs = 180000) {
        QProcess process;
        start(process, arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void start(QProcess& process, const QStringList& arguments,
               const QProcessEnvironment* environment = nullptr) const {
        process.setProcessEnvironment(environment ? *environment : m_env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(TELVARO_WINE, arguments);
        process.waitForStarted(10000);
    }

    const QProcessEnvironment& environment() const { return m_env; }

    /** Waits until every process of the prefix has ended (an uninstaller
     *  goes on in a copy of itself after the one started has ended). */
    void waitIdle() {
        QProcess server;
        server.setProcessEnvironment(m_env);
        server.start(TELVARO_WINESERVER, {"-w"});
        server.waitForFinished(180000);
    }

private:
    fs::path m_dir;
    QProcessEnvironment m_env;
};

/** A receive-log case of tests/data/cases. */
struct LogCase {
    std::string name;
    std::string start;
    std::vector<std::pair<std::string, bool>> steps; // text, replaces the log
    std::vector<std::string> reports;
    std::vector<std::string> trace;
};

/**
 * The case's text with MAP65's times of day moved so that its newest line is
 * from this minute, keeping the minutes between its lines: the program judges
 * the age of a line by the real clock here. The cases use the layouts whose
 * UTC field is the four digits at columns 27 to 30.
 */
class CaseTime {
public:
    explicit CaseTime(int shiftMinutes) : m_shift(shiftMinutes) {}

    std::string moved(const std::string& text) const {
        std::string out;
        for (const std::string& line : linesOf(text)) {
            out += movedLine(line) + (text.find("\r\n") != std::string::npos ? "\r\n" : "\n");
        }
        return out;
    }

    /** A log line, or a trace line that quotes one. */
    std::string movedLine(const std::string& line) const {
        static const std::string quoting = "Going to process: *";
        if (line.starts_with(quoting)) {
            return quoting + movedLogLine(line.substr(quoting.size()));
        }
        return movedLogLine(line);
    }

private:
    std::string movedLogLine(std::string line) const {
        if (line.size() < 31 || line[26] != ' ' ||
            !std::all_of(line.begin() + 27, line.begin() + 31, ::isdigit)) {
            return line;
        }
        const int hhmm = std::stoi(line.substr(27, 4));
        const int minutes = ((hhmm / 100 * 60 + hhmm % 100 + m_shift) % 1440 + 1440) % 1440;
        char field[5];
        std::snprintf(field, sizeof field, "%02d%02d", minutes / 60, minutes % 60);
        return line.replace(27, 4, field);
    }

    int m_shift;
};

LogCase loadCase(const std::string& name) {
    const fs::path folder = fs::path(TELVARO_TEST_DATA) / "cases" / name;
    LogCase c{name, test::readFile((folder / "start.log").string()), {}, {}, {}};
    std::map<int, std::pair<std::string, bool>> steps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        const std::size_t dash = file.find('-');
        if (dash != std::string::npos && dash > 0 &&
            std::isdigit(static_cast<unsigned char>(file[0]))) {
            steps[std::stoi(file.substr(0, dash))] = {test::readFile(entry.path().string()),
                                                      file.ends_with("replace.log")};
        }
    }
    for (auto& [number, step] : steps) {
        c.steps.push_back(std::move(step));
    }
    c.reports = linesOf(test::readFile((folder / "reports.txt").string()));
    c.trace = linesOf(test::readFile((folder / "trace.txt").string()));
    return c;
}

/** The newest MAP65 minute of the day in the case's step files. */
int newestCaseMinute(const LogCase& c) {
    int newest = 0;
    for (const auto& [text, replaces] : c.steps) {
        for (const std::string& line : linesOf(text)) {
            if (line.size() >= 31 && line[26] == ' ' &&
                std::all_of(line.begin() + 27, line.begin() + 31, ::isdigit)) {
                const int hhmm = std::stoi(line.substr(27, 4));
                newest = std::max(newest, hhmm / 100 * 60 + hhmm % 100);
            }
        }
    }
    return newest;
}

int utcMinuteOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_hour * 60 + utc.tm_min;
}

/**
 * The trace's texts without their time stamps, whatever the locale's date
 * form, and with the time of a station's last report and the minutes since,
 * which the cases take from a clock of their own, as marks.
 */
std::vector<std::string> traceTexts(const std::vector<std::string>& lines, bool stamped) {
    static const std::regex stamp(R"(^\S+ \S+ )");
    static const std::regex since(R"(Time lapse=\d+ for (\S+) since \S+ \S+\. Ind=)");
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        const std::string text =
            stamped ? std::regex_replace(line, stamp, "", std::regex_constants::format_first_only)
                    : line;
        texts.push_back(
            std::regex_replace(text, since, "Time lapse=(minutes) for $1 since (time). Ind="));
    }
    return texts;
}

class InstalledProgramTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* setup = std::getenv("TELVARO_WINDOWS_SETUP");
        ASSERT_TRUE(setup && fs::exists(setup))
            << "TELVARO_WINDOWS_SETUP names no installer; make one with "
               "scripts/package-windows --localtest";
        s_setup = setup;
        try {
            test::enterPrivateNetwork();
        } catch (const std::system_error& error) {
            GTEST_FAIL() << "cannot make a network namespace for the program: " << error.what();
        }
        fs::remove_all(TELVARO_WINE_WORK);
        fs::create_directories(TELVARO_WINE_WORK);
        s_machine = std::make_unique<WinePrefix>(fs::path(TELVARO_WINE_WORK) / "machine");
        // Runs in the prefix the installer copied to its temporary folder.
        fs::copy_file(s_setup, fs::path(TELVARO_WINE_WORK) / "setup.exe");
        s_installExit = s_machine->run(
            {QString::fromStdString((fs::path(TELVARO_WINE_WORK) / "setup.exe").string()), "/S"});
        s_machine->waitIdle();
    }

    static void TearDownTestSuite() { s_machine.reset(); }

    static fs::path installedProgram() { return s_machine->dir() / kProgramFolder / "telvaro.exe"; }

    static std::string systemRegistry() {
        return test::readFile((s_machine->dir() / "system.reg").string());
    }

    static inline std::string s_setup;
    static inline std::unique_ptr<WinePrefix> s_machine;
    static inline int s_installExit = -1;
};

TEST_F(InstalledProgramTest, InstallsSilentlyUnderProgramFilesWithAStartMenuEntryAndUninstaller) {
    ASSERT_EQ(s_installExit, 0);
    const fs::path folder = s_machine->dir() / kProgramFolder;
    EXPECT_TRUE(fs::is_regular_file(folder / "telvaro.exe"));
    EXPECT_TRUE(fs::is_regular_file(folder / "LICENSE.txt"));
    EXPECT_TRUE(fs::is_regular_file(folder / "README.txt"));
    EXPECT_TRUE(fs::is_regular_file(folder / "Uninstall.exe"));
    // One file to copy: no Qt or compiler libraries beside the program.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_NE(entry.path().extension(), ".dll") << entry.path();
    }
    const std::vector<fs::path> shortcuts = shortcutsNamed(s_machine->driveC(), "Telvaro");
    ASSERT_EQ(shortcuts.size(), 1u) << "not one Start-menu entry";
    EXPECT_NE(shortcuts.front().string().find("Start Menu"), std::string::npos);
    // A folder of one name for every version, so the next one finds it.
    EXPECT_EQ(shortcuts.front().parent_path().filename(), "Telvaro");
    const std::string registry = systemRegistry();
    const std::size_t key = registry.find(kUninstallKey);
    ASSERT_NE(key, std::string::npos) << "no entry in Apps and features";
    EXPECT_NE(registry.find("\"DisplayName\"=\"Telvaro", key), std::string::npos);
}

TEST_F(InstalledProgramTest, TheProgramDeclaresPerMonitorDpiAwarenessInItsManifest) {
    const std::string manifest = programManifest(test::readFile(installedProgram().string()));
    ASSERT_FALSE(manifest.empty()) << "telvaro.exe has no manifest";
    // Windows 10 1703 and later read the first; earlier ones the second.
    EXPECT_TRUE(std::regex_search(
        manifest, std::regex(R"(<dpiAwareness xmlns="http://schemas\.microsoft\.com/SMI/2016/)"
                             R"(WindowsSettings">\s*PerMonitorV2\b)")))
        << manifest;
    EXPECT_TRUE(std::regex_search(
        manifest, std::regex(R"(<dpiAware xmlns="http://schemas\.microsoft\.com/SMI/2005/)"
                             R"(WindowsSettings">\s*true/pm\s*</dpiAware>)")))
        << manifest;
    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker")"), std::string::npos);
}

TEST_F(InstalledProgramTest, ReportsTheCasesOfTheLinuxProgramByteForByte) {
    ASSERT_TRUE(fs::exists(installedProgram()));
    // The cases that fit the real clock and a real 15 s look: the first look,
    // new calls and a repeat within 15 minutes, an erased log, Q65.
    const std::vector<std::string> names{"map65-3.0", "erased-log", "q65-session"};
    // One Windows machine each, all at once: each its own copy of the
    // installed prefix and its own station, by which its reports are told
    // apart at the one spot service.
    struct Run {
        LogCase c;
        std::string station;
        std::unique_ptr<WinePrefix> prefix;
        fs::path log;
        CaseTime time{0};
        QProcess program;
        std::string trace() const {
            return test::readFile((prefix->appData() / "Telvaro" / "Trace.txt").string());
        }
    };
    std::vector<std::unique_ptr<Run>> runs;
    test::UdpReceiver spotService(kSpotServicePort);
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto run = std::make_unique<Run>();
        run->c = loadCase(names[i]);
        run->station = "DL" + std::to_string(i + 1) + "XYZ";
        const fs::path dir = fs::path(TELVARO_WINE_WORK) / ("case-" + names[i]);
        fs::remove_all(dir);
        fs::copy(s_machine->dir(), dir,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        run->prefix = std::make_unique<WinePrefix>(dir);
        run->log = run->prefix->driveC() / "map65" / "map65_rx.log";
        fs::create_directories(run->log.parent_path());
        run->time = CaseTime(utcMinuteOfDay() - newestCaseMinute(run->c));
        test::writeFile(run->log.string(), run->time.moved(run->c.start));
        const fs::path data = run->prefix->appData() / "Telvaro";
        fs::create_directories(data);
        test::writeFile((data / "config.ini").string(),
                        "[OPTIONS]\r\nMonitorOnStarup=1\r\nTrace=1\r\nMyStationId=" + run->station +
                            "\r\nMyLocator=JO62QM\r\nRxLog=C:\\MAP65\\MAP65_RX.LOG\r\n");
        run->prefix->start(run->program,
                           {QString::fromStdString("C:\\Program Files\\Telvaro\\telvaro.exe")});
        runs.push_back(std::move(run));
    }
    // Each program looks every 15 s from its start, which its trace tells to
    // within the 100 ms of a poll; each step is written halfway between two
    // of its looks, so no step is taken with the one before or after it.
    std::vector<std::pair<Clock::time_point, std::size_t>> steps; // when, which run
    std::vector<std::size_t> nextStep(runs.size(), 0);
    std::vector<std::optional<Clock::time_point>> starts(runs.size());
    ASSERT_TRUE(waitFor(
        [&] {
            for (std::size_t i = 0; i < runs.size(); ++i) {
                if (!starts[i] &&
                    runs[i]->trace().find("Monitoring started") != std::string::npos) {
                    starts[i] = Clock::now();
                }
            }
            return std::all_of(starts.begin(), starts.end(),
                               [](const auto& start) { return start.has_value(); });
        },
        120s))
        << "not every program started monitoring";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        for (std::size_t step = 0; step < runs[i]->c.steps.size(); ++step) {
            steps.emplace_back(*starts[i] + std::chrono::milliseconds(7500 + 15000 * (step + 1)),
                               i);
        }
    }
    std::sort(steps.begin(), steps.end());
    for (const auto& [when, i] : steps) {
        std::this_thread::sleep_until(when);
        const auto& [text, replaces] = runs[i]->c.steps[nextStep[i]++];
        (replaces ? test::writeFile : test::appendFile)(runs[i]->log.string(),
                                                        runs[i]->time.moved(text));
    }
    std::size_t expectedCount = 0;
    for (const auto& run : runs) {
        expectedCount += run->c.reports.size();
    }
    std::vector<std::string> received;
    // The last look within 15 s, its reports within 50 s after it.
    const auto end = Clock::now() + 90s;
    while (received.size() < expectedCount && Clock::now() < end) {
        if (auto datagram = spotService.receive(1000)) {
            received.push_back(*datagram);
        }
    }
    for (const std::string& late : spotService.drain(2000)) {
        received.push_back(late);
    }

    for (auto& run : runs) {
        std::vector<std::string> reports;
        for (const std::string& datagram : received) {
            if (datagram.starts_with("MAP65|" + run->station + "|")) {
                reports.push_back(replaced(datagram, "|" + run->station + "|", "|DL1XYZ|"));
            }
        }
        EXPECT_EQ(reports, run->c.reports) << run->c.name;

        const std::string trace = run->trace();
        EXPECT_TRUE(endsEveryLineWithCrLf(trace)) << run->c.name << ": Trace.txt";
        std::vector<std::string> expectedTrace;
        for (const std::string& line : run->c.trace) {
            expectedTrace.push_back(
                replaced(replaced(run->time.movedLine(line), "${RXLOG}", "C:\\MAP65\\MAP65_RX.LOG"),
                         "DL1XYZ", run->station));
        }
        EXPECT_EQ(traceTexts(linesOf(trace), true), traceTexts(expectedTrace, false))
            << run->c.name;
        run->program.kill();
        run->program.waitForFinished();
        run->prefix->waitIdle();
    }
}

TEST_F(InstalledProgramTest, SharesItsDecodesWithUdpDaemonAsTheLinuxProgramDoes) {
    ASSERT_TRUE(fs::exists(installedProgram()));
    // WSJT-X's reference server, on this machine's side of the test's network.
    test::UdpDaemon daemon(TELVARO_UDP_DAEMON, {"-p", "2237"});
    ASSERT_TRUE(daemon.started());
    ASSERT_TRUE(waitFor([] { return test::udpPortBound(2237); }, 5s));

    const fs::path dir = fs::path(TELVARO_WINE_WORK) / "sharing";
    fs::remove_all(dir);
    fs::copy(s_machine->dir(), dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    WinePrefix prefix(dir);
    const fs::path log = prefix.driveC() / "map65" / "map65_rx.log";
    fs::create_directories(log.parent_path());
    test::writeFile(log.string(),
                    test::map65Line30({144.105, 12, 0.3, 90, -25, 712, "K1JT W3SZ FN20"}) + "\r\n");
    const fs::path data = prefix.appData() / "Telvaro";
    fs::create_directories(data);
    test::writeFile((data / "config.ini").string(),
                    "[OPTIONS]\r\nMonitorOnStarup=1\r\nTrace=1\r\nMyStationId=DL1XYZ\r\n"
                    "MyLocator=JO62QM\r\nRxLog=C:\\MAP65\\MAP65_RX.LOG\r\nShareDecodes=1\r\n"
                    "ShareServer=127.0.0.1\r\nSharePort=2237\r\n");
    QProcess program;
    prefix.start(program, {QString::fromStdString("C:\\Program Files\\Telvaro\\telvaro.exe")});
    const auto trace = [&] { return test::readFile((data / "Trace.txt").string()); };
    ASSERT_TRUE(
        waitFor([&] { return trace().find("Monitoring started") != std::string::npos; }, 120s));
    const auto started = Clock::now();
    EXPECT_TRUE(daemon.waitFor("Discovered WSJT-X instance: Telvaro(", 30s))
        << daemon.output() << "Trace.txt:\n"
        << trace();
    EXPECT_NE(daemon.output().find(") v" TELVARO_VERSION), std::string::npos) << daemon.output();

    // Halfway between the first look, which finds the place, and the next.
    std::this_thread::sleep_until(started + 22500ms);
    const int minute = utcMinuteOfDay();
    char qtime[32];
    std::snprintf(qtime, sizeof qtime, "QTime(\"%02d:%02d:00.000\")", minute / 60 % 24,
                  minute % 60);
    test::Map65Decode jt65{144.118,         -23, 0.4, 45, -21, minute / 60 * 100 + minute % 60,
                           "CQ DL1ABC JO61"};
    test::Map65Decode q65{144.150, -5, 0.7, 0, -19, jt65.utc, "DL1ABC SM5XYZ JP80 R-19"};
    test::appendFile(log.string(),
                     test::map65Line30(jt65) + "\r\n" + test::map65LineQ65(q65) + "\r\n");
    EXPECT_TRUE(daemon.waitFor("Decoded DL1ABC SM5XYZ JP80 R-19", 45s))
        << daemon.output() << "Trace.txt:\n"
        << trace();
    const std::string out = daemon.output();
    const std::size_t first = out.find(test::UdpDaemon::decodeLine(qtime, -21, "0.4", 118000, "#"));
    EXPECT_NE(first, std::string::npos) << out;
    const std::size_t second =
        out.find(test::UdpDaemon::decodeLine(qtime, -19, "0.7", 150000, ":"), first);
    EXPECT_NE(second, std::string::npos) << out;
    EXPECT_NE(out.find("Decoded CQ DL1ABC JO61"), std::string::npos) << out;
    EXPECT_NE(out.find("Mode changed to Q65A"), std::string::npos) << out;
    EXPECT_EQ(daemon.occurrences("Decoded "), 2) << out;

    program.kill();
    program.waitForFinished();
    prefix.waitIdle();
}

TEST_F(InstalledProgramTest, ShowsItsWindowAndSavesASettingWithCrLf) {
    ASSERT_TRUE(fs::exists(installedProgram()));
    // A virtual X display, and the window through Qt's own Windows platform.
    QProcess display;
    display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    display.start(TELVARO_XVFB, {":73", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(display.waitForStarted(10000));
    QProcessEnvironment environment = s_machine->environment();
    environment.insert("DISPLAY", ":73");
    environment.remove("QT_QPA_PLATFORM");
    const fs::path data = s_machine->appData() / "Telvaro";
    fs::remove_all(data);

    QProcess program;
    s_machine->start(program, {QString::fromStdString(installedProgram().string())}, &environment);
    auto windows = [&] {
        QProcess tree;
        tree.setProcessEnvironment(environment);
        tree.start(TELVARO_XWININFO, {"-root", "-tree"});
        tree.waitForFinished(10000);
        return tree.readAllStandardOutput().toStdString();
    };
    const std::string caption = "Telvaro - V " TELVARO_VERSION;
    EXPECT_TRUE(waitFor([&] { return windows().find(caption) != std::string::npos; }, 120s))
        << windows();

    // The callsign box has the focus: what the operator types there is saved
    // when the box is left.
    auto xdotool = [&](const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(TELVARO_XDOTOOL, arguments);
        tool.waitForFinished(30000);
        return tool.readAll().trimmed().toStdString();
    };
    // Wine's top-level window once it is mapped, not the ones it keeps hidden.
    const std::string window =
        xdotool({"search", "--sync", "--onlyvisible", "--name", QString::fromStdString(caption)});
    EXPECT_FALSE(window.empty());
    if (!window.empty()) {
        const QString id = QString::fromStdString(window.substr(0, window.find('\n')));
        std::this_thread::sleep_for(2s); // the first control takes the focus as the window shows
        xdotool({"windowfocus", "--sync", id});
        xdotool({"type", "--delay", "50", "DL1XYZ"});
        xdotool({"key", "Tab"});
    }
    const std::string config = (data / "config.ini").string();
    EXPECT_TRUE(waitFor(
        [&] { return test::readFile(config).find("MyStationId=DL1XYZ") != std::string::npos; },
        30s))
        << test::readFile(config);
    EXPECT_TRUE(endsEveryLineWithCrLf(test::readFile(config))) << test::readFile(config);

    program.kill();
    program.waitForFinished();
    s_machine->waitIdle();
    display.terminate();
    display.waitForFinished();
}

TEST_F(InstalledProgramTest, UpgradesAnOlderBuildLeavingOneStartMenuFolderAndOneEntry) {
    const char* older = std::getenv("TELVARO_WINDOWS_OLDER_SETUP");
    ASSERT_TRUE(older && fs::exists(older))
        << "TELVARO_WINDOWS_OLDER_SETUP names no installer; scripts/package-windows "
           "--localtest makes it";
    WinePrefix machine(fs::path(TELVARO_WINE_WORK) / "upgrade");
    fs::copy_file(older, fs::path(TELVARO_WINE_WORK) / "older-setup.exe",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(machine.run({QString::fromStdString(
                               (fs::path(TELVARO_WINE_WORK) / "older-setup.exe").string()),
                           "/S"}),
              0);
    machine.waitIdle();
    // The older build named its folder after its version.
    const std::vector<fs::path> before = shortcutsNamed(machine.driveC(), "Telvaro");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(before.front().parent_path().filename(), "Telvaro " TELVARO_VERSION);
    ASSERT_TRUE(
        programManifest(test::readFile((machine.dir() / kProgramFolder / "telvaro.exe").string()))
            .empty())
        << "the older build is not older than the manifest";

    ASSERT_EQ(
        machine.run(
            {QString::fromStdString((fs::path(TELVARO_WINE_WORK) / "setup.exe").string()), "/S"}),
        0);
    machine.waitIdle();
    const std::vector<fs::path> after = shortcutsNamed(machine.driveC(), "Telvaro");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().parent_path().filename(), "Telvaro");
    EXPECT_FALSE(fs::exists(before.front().parent_path())) << before.front().parent_path();
    EXPECT_EQ(shortcutsNamed(machine.driveC(), "Uninstall").size(), 1u);
    // This version's program, under the one entry in "Apps and features".
    EXPECT_FALSE(
        programManifest(test::readFile((machine.dir() / kProgramFolder / "telvaro.exe").string()))
            .empty());
    const std::string registry = test::readFile((machine.dir() / "system.reg").string());
    const std::size_t key = registry.find(kUninstallKey);
    ASSERT_NE(key, std::string::npos);
    EXPECT_EQ(registry.find(kUninstallKey, key + 1), std::string::npos) << "two entries";
    EXPECT_NE(registry.find("\"StartMenu\"=\"Telvaro\"", key), std::string::npos);
}

TEST_F(InstalledProgramTest, AnInstallByHandEndsWithRunTelvaroTickedAndItStartsTheProgram) {
    WinePrefix machine(fs::path(TELVARO_WINE_WORK) / "by-hand");
    machine.run({"wineboot"});
    machine.waitIdle();
    QProcess display;
    display.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    display.start(TELVARO_XVFB, {":72", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(display.waitForStarted(10000));
    QProcessEnvironment environment = machine.environment();
    environment.insert("DISPLAY", ":72");
    environment.remove("QT_QPA_PLATFORM");
    const auto tool = [&](const char* program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(30000);
        return process.readAll().toStdString();
    };
    const auto windows = [&] { return tool(TELVARO_XWININFO, {"-root", "-tree"}); };

    QProcess setup;
    machine.start(setup,
                  {QString::fromStdString((fs::path(TELVARO_WINE_WORK) / "setup.exe").string())},
                  &environment);
    EXPECT_TRUE(waitFor(
        [&] { return windows().find("Telvaro " TELVARO_VERSION " Setup") != std::string::npos; },
        120s))
        << windows();
    // Welcome, licence, folder, Start-menu folder: each page's default
    // button goes on, the last one installs.
    for (int page = 0; page < 4; ++page) {
        std::this_thread::sleep_for(3s);
        tool(TELVARO_XDOTOOL, {"key", "Return"});
    }
    const fs::path installed = machine.dir() / kProgramFolder / "Uninstall.exe";
    EXPECT_TRUE(waitFor([&] { return fs::exists(installed); }, 120s));
    std::this_thread::sleep_for(3s);
    // The last page: its box to run the program is ticked; Finish runs it.
    tool(TELVARO_XDOTOOL, {"key", "Return"});
    const std::string caption = "Telvaro - V " TELVARO_VERSION;
    EXPECT_TRUE(waitFor([&] { return windows().find(caption) != std::string::npos; }, 120s))
        << windows();
    EXPECT_EQ(shortcutsNamed(machine.driveC(), "Telvaro").front().parent_path().filename(),
              "Telvaro");

    QProcess server;
    server.setProcessEnvironment(environment);
    server.start(TELVARO_WINESERVER, {"-k"});
    server.waitForFinished(30000);
    setup.waitForFinished(30000);
    machine.waitIdle();
    display.terminate();
    display.waitForFinished();
}

TEST_F(InstalledProgramTest, UpgradesInPlaceAndUninstallsLeavingTheSettingsAlone) {
    ASSERT_TRUE(fs::exists(installedProgram()));
    const fs::path data = s_machine->appData() / "Telvaro";
    fs::create_directories(data);
    const std::string settings = "[OPTIONS]\r\nMyStationId=DL1XYZ\r\nMyLocator=JO62QM\r\n";
    test::writeFile((data / "config.ini").string(), settings);
    test::writeFile((data / "Trace.txt").string(), "kept\r\n");

    // The same installer again, over the installed program.
    EXPECT_EQ(
        s_machine->run(
            {QString::fromStdString((fs::path(TELVARO_WINE_WORK) / "setup.exe").string()), "/S"}),
        0);
    s_machine->waitIdle();
    EXPECT_TRUE(fs::exists(installedProgram()));
    const std::string registry = systemRegistry();
    const std::size_t key = registry.find(kUninstallKey);
    ASSERT_NE(key, std::string::npos);
    EXPECT_EQ(registry.find(kUninstallKey, key + 1), std::string::npos) << "two entries";

    EXPECT_EQ(s_machine->run({"C:\\Program Files\\Telvaro\\Uninstall.exe", "/S"}), 0);
    s_machine->waitIdle();
    EXPECT_FALSE(fs::exists(installedProgram()));
    for (const auto& entry : fs::recursive_directory_iterator(s_machine->driveC())) {
        EXPECT_NE(entry.path().filename(), "Telvaro.lnk") << entry.path();
    }
    EXPECT_EQ(systemRegistry().find(kUninstallKey), std::string::npos);
    EXPECT_EQ(test::readFile((data / "config.ini").string()), settings);
    EXPECT_EQ(test::readFile((data / "Trace.txt").string()), "kept\r\n");
}

} // namespace
} // namespace telvaro
