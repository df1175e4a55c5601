// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace telvaro::test {

/** One decode as MAP65 prints it; the fields of all its line formats. */
struct Map65Decode {
    double frequencyMHz = 144.118;
    int df = -23;
    double dt = 0.4;
    int polarisation = 45;
    int snr = -21;
    int utc = 1000; // hhmm: the hand-set clock's start, so the decode is fresh
    std::string message = "CQ DL1ABC JO61";
    int sync = 3;   // used by the 2.4 to 2.6 format only
    int second = 0; // the seconds of utc, which only the 2.4 to 2.6 format writes
};

/** MAP65 2.4 to 2.6: (f8.3,i5,3i3,f5.1,i4,i3,i4,i7.6,2x,a22,2x,a1,3x,a2), 77 characters. */
inline std::string map65Line26(const Map65Decode& d) {
    char line[160];
    std::snprintf(line, sizeof line, "%8.3f%5d%3d%3d%3d%5.1f%4d%3d%4d%7.6d  %-22.22s  %1s   %2s",
                  d.frequencyMHz, d.df, 1, 2, d.sync, d.dt, d.polarisation, 7, d.snr,
                  d.utc * 100 + d.second, d.message.c_str(), "*", "  ");
    return line;
}

/** MAP65 2.7 to 3.0: (f8.3,i5,f5.1,2i4,i5.4,2x,a22,2x,a1,3x,a1,1x,a1), 64 characters. */
inline std::string map65Line30(const Map65Decode& d) {
    char line[160];
    std::snprintf(line, sizeof line, "%8.3f%5d%5.1f%4d%4d%5.4d  %-22.22s  %1s   %1s %1s",
                  d.frequencyMHz, d.df, d.dt, d.polarisation, d.snr, d.utc, d.message.c_str(), "*",
                  "A", " ");
    return line;
}

/** MAP65 3.1 and later: (f8.3,i5,f5.1,2i4,i5.4,2x,a22,7x,2a1,3x,a1,1x,a1), 70 characters. */
inline std::string map65Line31(const Map65Decode& d) {
    char line[160];
    std::snprintf(line, sizeof line, "%8.3f%5d%5.1f%4d%4d%5.4d  %-22.22s       %1s%1s   %1s %1s",
                  d.frequencyMHz, d.df, d.dt, d.polarisation, d.snr, d.utc, d.message.c_str(), "*",
                  "#", "A", " ");
    return line;
}

/** MAP65 3.0 and later, Q65 decodes: (f8.3,i5,f5.1,2i4,i5.4,2x,a28,': A',2x,a3), 69 characters. */
inline std::string map65LineQ65(const Map65Decode& d) {
    char line[160];
    std::snprintf(line, sizeof line, "%8.3f%5d%5.1f%4d%4d%5.4d  %-28.28s: A  %3s", d.frequencyMHz,
                  d.df, d.dt, d.polarisation, d.snr, d.utc, d.message.c_str(), "60A");
    return line;
}

/** A log line of MAP65 2.7 to 3.0 with the given message, as the log holds it: CR LF ended. */
inline std::string map65LogLine(const std::string& message, int utc = 1000, int snr = -21) {
    Map65Decode d;
    d.message = message;
    d.utc = utc;
    d.snr = snr;
    return map65Line30(d) + "\r\n";
}

} // namespace telvaro::test
