// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace telvaro::test {

/** Whether some socket of this network is bound to the UDP port, over IPv4 or IPv6. */
inline bool udpPortBound(std::uint16_t port) {
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X ", port);
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(hex) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

/**
 * WSJT-X's reference server, udp_daemon, run for a test; its output (its
 * report lines and its debug lines) read as it comes.
 */
class UdpDaemon {
public:
    UdpDaemon(const QString& program, const QStringList& arguments) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
    }
    ~UdpDaemon() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool started() { return m_process.waitForStarted(10000); }
    const std::string& output() {
        m_process.waitForReadyRead(100);
        m_output += m_process.readAll().toStdString();
        return m_output;
    }
    /** Waits up to timeout for the output to hold text count times. */
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout, int count = 1) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            if (occurrences(text) >= count) {
                return true;
            }
        }
        return occurrences(text) >= count;
    }
    int occurrences(const std::string& text) {
        const std::string& all = output();
        int found = 0;
        for (std::size_t at = all.find(text); at != std::string::npos;
             at = all.find(text, at + 1)) {
            ++found;
        }
        return found;
    }

    /**
     * The line udp_daemon writes of a new decode of high confidence, heard
     * at qtime ("QTime(\"10:04:00.000\")").
     */
    static std::string decodeLine(const std::string& qtime, int snr, const char* dt, int df,
                                  const char* mode) {
        return "new: true t: " + qtime + " snr: " + std::to_string(snr) + " Dt: " + dt +
               " Df: " + std::to_string(df) + " mode: \"" + mode +
               "\" Confidence: high On air: true";
    }

private:
    QProcess m_process;
    std::string m_output;
};

} // namespace telvaro::test
