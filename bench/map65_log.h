// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map65_lines.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace telvaro::bench {

/** A few hundred stations, the same on every run, as one night on 2 m EME might bring. */
inline const std::vector<std::pair<std::string, std::string>>& stations() {
    static const std::vector<std::pair<std::string, std::string>> all = [] {
        const char* prefixes[] = {"K",  "W", "N", "DL", "G",  "PA", "VK", "JA", "UA",  "OH",
                                  "SM", "F", "I", "EA", "ZS", "LU", "OK", "SP", "HB9", "VE"};
        std::vector<std::pair<std::string, std::string>> list;
        for (int i = 0; i < 300; ++i) {
            std::string call = prefixes[i % 20];
            call += static_cast<char>('0' + i % 10);
            call += static_cast<char>('A' + i * 7 % 26);
            call += static_cast<char>('A' + i * 11 % 26);
            if (i % 3 == 0) {
                call += static_cast<char>('A' + i % 26);
            }
            std::string grid{static_cast<char>('A' + i % 18), static_cast<char>('A' + i * 5 % 18),
                             static_cast<char>('0' + i % 10), static_cast<char>('0' + i * 3 % 10)};
            list.emplace_back(call, grid);
        }
        return list;
    }();
    return all;
}

/**
 * The message of decode n: about a third are CQ or QRZ calls, the rest the
 * exchanges between stations that make up most of a real log.
 */
inline std::string map65Message(std::uint64_t n) {
    // Any station may call next: spread the numbers over the whole list.
    auto mix = [](std::uint64_t x) {
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
        return x ^ (x >> 31);
    };
    const auto& all = stations();
    const auto& [call, grid] = all[mix(n) % all.size()];
    const auto& other = all[mix(n + (1u << 31)) % all.size()].first;
    switch (n % 10) {
    case 0:
    case 3:
    case 6:
        return "CQ " + call + " " + grid;
    case 8:
        return "QRZ " + call + " " + grid;
    case 1:
        return other + " " + call + " " + grid;
    case 2:
        return other + " " + call + " -" + std::to_string(20 + n % 10);
    case 4:
        return call + " " + other + " R-" + std::to_string(20 + n % 10);
    case 5:
        return "RRR";
    default:
        return call + " " + other + " 73";
    }
}

/**
 * Decode n of a night, 30 decodes a minute; consecutive lines differ in time
 * or frequency, so a line never repeats within the next 43,200 lines.
 */
inline test::Map65Decode map65Decode(std::uint64_t n) {
    test::Map65Decode d;
    d.frequencyMHz = 144.0 + static_cast<double>(n * 37 % 200) / 1000.0;
    d.df = static_cast<int>(n * 113 % 1999) - 999;
    d.dt = static_cast<double>(n % 40) / 10.0;
    d.polarisation = static_cast<int>(n % 4) * 45;
    d.snr = -30 + static_cast<int>(n % 15);
    const std::uint64_t minute = n / 30 % 1440;
    d.utc = static_cast<int>(minute / 60 * 100 + minute % 60);
    d.message = map65Message(n);
    return d;
}

/**
 * Line n of a log in MAP65 3.0's 64-character format, with its CR LF; at the
 * given hhmm when one is given (the frequency and DF still tell apart any
 * 1,999 lines in a row).
 */
inline std::string map65LogLine(std::uint64_t n, std::optional<int> hhmm = std::nullopt) {
    test::Map65Decode d = map65Decode(n);
    d.utc = hhmm.value_or(d.utc);
    return test::map65Line30(d) + "\r\n";
}

inline constexpr std::uint64_t kLogLineBytes = 66;

/** Appends lines first .. first+count-1 to the log, at the given hhmm when one is given. */
inline void appendLogLines(const std::string& path, std::uint64_t first, std::uint64_t count,
                           std::optional<int> hhmm = std::nullopt) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        throw std::runtime_error("cannot append to " + path);
    }
    std::string chunk;
    for (std::uint64_t n = first; n < first + count; ++n) {
        chunk += map65LogLine(n, hhmm);
        if (chunk.size() >= (1u << 20) || n + 1 == first + count) {
            std::fwrite(chunk.data(), 1, chunk.size(), file);
            chunk.clear();
        }
    }
    std::fclose(file);
}

/** Where generated logs are kept between runs: telvaro-bench in the temporary folder. */
inline std::filesystem::path logCache() {
    return std::filesystem::temp_directory_path() / "telvaro-bench";
}

/** The file name bench/run uses too: map65_rx_<size>.log. */
inline std::string logName(std::uint64_t mebibytes) {
    return mebibytes % 1024 == 0 ? "map65_rx_" + std::to_string(mebibytes / 1024) + "GiB.log"
                                 : "map65_rx_" + std::to_string(mebibytes) + "MiB.log";
}

/**
 * The file name in logCache(), generated once by make and kept: a file that
 * grew (a benchmark stopped before it could cut off what it appended) is cut
 * back to size; one of any other size is made again.
 */
inline std::string cachedFile(const std::string& name, std::uint64_t size,
                              const std::function<void(const std::string& path)>& make) {
    std::filesystem::create_directories(logCache());
    const std::string path = (logCache() / name).string();
    std::error_code ec;
    const auto found = std::filesystem::file_size(path, ec);
    if (!ec && found > size) {
        std::filesystem::resize_file(path, size);
    } else if (ec || found != size) {
        std::filesystem::remove(path, ec);
        make(path);
    }
    return path;
}

/** A log of at least the given size in whole lines, kept in logCache(). */
inline std::string cachedLog(std::uint64_t mebibytes) {
    const std::uint64_t lines = ((mebibytes << 20) + kLogLineBytes - 1) / kLogLineBytes;
    return cachedFile(logName(mebibytes), lines * kLogLineBytes,
                      [lines](const std::string& path) { appendLogLines(path, 0, lines); });
}

/** The byte of a damaged run: no line break, as NUL, CR and LF are. */
inline constexpr char kDamagedByte = '\xff';

/**
 * A damaged log, kept in logCache(): one line of MAP65, then a run of 1 GiB
 * of damaged bytes, which a line break ends when `ended` and which is still
 * the log's unfinished end when not.
 */
inline std::string damagedRunLog(bool ended) {
    constexpr std::uint64_t kRun = std::uint64_t{1} << 30;
    return cachedFile(ended ? "map65_rx_1GiB_damaged_line.log" : "map65_rx_1GiB_damaged_tail.log",
                      kLogLineBytes + kRun + (ended ? 2 : 0), [ended](const std::string& path) {
                          appendLogLines(path, 0, 1);
                          std::FILE* file = std::fopen(path.c_str(), "ab");
                          if (file == nullptr) {
                              throw std::runtime_error("cannot append to " + path);
                          }
                          // Written out, not left a hole, so it is read from the page cache as a
                          // log is.
                          const std::vector<char> run(1 << 20, kDamagedByte);
                          for (std::uint64_t written = 0; written < kRun; written += run.size()) {
                              std::fwrite(run.data(), 1, run.size(), file);
                          }
                          if (ended) {
                              std::fputs("\r\n", file);
                          }
                          std::fclose(file);
                      });
}

} // namespace telvaro::bench
