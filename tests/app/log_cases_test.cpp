// SPDX-License-Identifier: GPL-3.0-or-later
// Receive logs shaped like the ones MAP65 writes, each folder under
// tests/data/cases a case: how the log looks when monitoring starts, what
// MAP65 does to it look by look, and the reports and trace lines the program
// must give. A new case is a new folder.
//
//   start.log          the log when monitoring starts (the first look only notes its end)
//   1-append.log ...   one step per look, in the order of their numbers: the
//   2-replace.log      text appended to the log, or the log's whole new text,
//   3-erase.log        or the text MAP65 writes after erasing the log (a write
//                      at its start, then the file cut to the end of that write)
//   reports.txt        the datagrams sent, one a line, in the order they leave
//   trace.txt          Trace.txt without its timestamps; ${RXLOG} is the log's path
//
// Each step is one write(), as MAP65 writes one decode pass (and its date
// block, flushed before the pass) at a time.
//
// Every case runs the whole program without a window: an automatic start as
// DL1XYZ in JO62QM with tracing on, one look after each step, then time for
// the last batch of reports to leave.

#include "app/telvaro.h"
#include "telvaro_harness.h"
#include "trace_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace telvaro {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kLookMs = 15000;
// Reports leave at most 50 seconds after they were made.
constexpr std::int64_t kLastBatchMs = 60000;

std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(test::readFile(file.string()));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string replaced(std::string text, const std::string& name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
    return text;
}

enum class StepKind { Append, Replace, Erase };

struct Step {
    fs::path file;
    StepKind kind;
};

/** Writes text in one write() where the log's file is open as mode says, from its start or end. */
void writeOnce(const std::string& path, const char* mode, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    ASSERT_NE(file, nullptr) << path;
    std::setvbuf(file, nullptr, _IONBF, 0);
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    EXPECT_EQ(std::fclose(file), 0);
}

void take(const Step& step, const std::string& log) {
    const std::string text = test::readFile(step.file.string());
    switch (step.kind) {
    case StepKind::Append:
        writeOnce(log, "ab", text);
        break;
    case StepKind::Replace:
        test::writeFile(log, text);
        break;
    case StepKind::Erase:
        // Fortran's rewind: the next pass overwrites the log from its start,
        // and the file then ends where that write ended.
        writeOnce(log, "r+b", text);
        fs::resize_file(log, text.size());
        break;
    }
}

/** The numbered step files of a case, in order. */
std::vector<Step> stepsOf(const fs::path& folder) {
    std::vector<std::pair<int, Step>> numbered;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::size_t dash = name.find('-');
        if (dash == std::string::npos || dash == 0 ||
            !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dash),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const std::string what = name.substr(dash + 1);
        const StepKind kind = what == "replace.log" ? StepKind::Replace
                              : what == "erase.log" ? StepKind::Erase
                                                    : StepKind::Append;
        EXPECT_TRUE(what == "append.log" || what == "replace.log" || what == "erase.log")
            << "unknown step " << name;
        numbered.push_back({std::stoi(name.substr(0, dash)), {entry.path(), kind}});
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Step> steps;
    for (auto& [number, step] : numbered) {
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TELVARO_TEST_DATA) / "cases")) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LogCaseTest : public testing::TestWithParam<std::string> {};

TEST_P(LogCaseTest, GivesItsReportsAndTraceLines) {
    const fs::path folder = fs::path(TELVARO_TEST_DATA) / "cases" / GetParam();
    test::TelvaroHarness h;
    h.writeAutoStartConfig();
    test::writeFile(h.logFile(), test::readFile((folder / "start.log").string()));
    h.start();
    h.timers.advance(kLookMs);
    for (const Step& step : stepsOf(folder)) {
        take(step, h.logFile());
        h.timers.advance(kLookMs);
    }
    h.timers.advance(kLastBatchMs);

    EXPECT_EQ(h.sender.sent, linesOf(folder / "reports.txt"));
    std::vector<std::string> expectedTrace;
    for (const std::string& line : linesOf(folder / "trace.txt")) {
        expectedTrace.push_back(replaced(line, "${RXLOG}", h.logFile()));
    }
    EXPECT_EQ(test::traceTexts(h.traceFile()), expectedTrace);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogCaseTest, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

} // namespace
} // namespace telvaro
