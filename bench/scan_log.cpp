// SPDX-License-Identifier: GPL-3.0-or-later
// Scans a whole log from its end to its start as the reader does and prints
// how many lines it holds: the scan as a whole process, to time beside
// `wc -l` on the same file (bench/run).
//
//   scan_log FILE
#include "monitor/backward_line_scanner.h"
#include "platform/shared_read_file.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan_log FILE\n");
        return 2;
    }
    try {
        telvaro::SharedReadFile file(argv[1]);
        telvaro::BackwardLineScanner scanner(file, file.status().size);
        telvaro::LogLine line;
        unsigned long long lines = 0;
        while (scanner.previousLine(line)) {
            ++lines;
        }
        std::printf("%llu\n", lines);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scan_log: %s\n", error.what());
        return 1;
    }
    return 0;
}
