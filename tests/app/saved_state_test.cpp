// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/saved_state.h"
#include "app/state_file.h"

#include "temp_dir.h"
#include "times.h"
#include "unprivileged_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

namespace telvaro {
namespace {

using test::utc;

using namespace std::string_literals;

/** A heard station as the file keeps it. */
Stations::Station heard(std::string callsign, std::string locator, std::int64_t frequencyHz,
                        std::vector<std::string> modes, std::optional<int> lastSnr,
                        std::optional<int> bestSnr, std::size_t decodes, UtcTime first,
                        UtcTime last, Stations::ReportState report, std::optional<UtcTime> sentAt,
                        std::size_t reportsSent) {
    // The arguments follow the order of the columns in a "heard" line. Last and best SNR share a
    // type, as do first and last time, so a swapped pair still compiles: last comes before best,
    // as in -23, -21. The station's path stays at its default, since the line has no column for
    // it.
    Stations::Station s;
    s.callsign = std::move(callsign);
    s.locator = std::move(locator);
    s.frequencyHz = frequencyHz;
    s.modes = std::move(modes);
    s.lastSnr = lastSnr;
    s.bestSnr = bestSnr;
    s.decodes = decodes;
    s.firstHeard = first;
    s.lastHeard = last;
    s.report = report;
    s.sentAt = sentAt;
    s.reportsSent = reportsSent;
    return s;
}

/** A state with every item, and texts that need escaping. */
SavedState fullState() {
    SavedState state;
    state.written = utc(2026, 3, 3, 10, 0, 1, 250);
    // The line holds a backslash and ends in two blanks, so it comes back whole only if the
    // backslash is escaped and the blanks are not trimmed. It has 62 characters under a count of
    // 77, because the kept text may be shorter than the count but not longer.
    state.place = KeptPlace{
        "/home/op/MAP65 logs/map65_rx.log",
        LogPlace("0957  144.118  -23  0.4   45 -21  713  CQ DL1ABC JO61 \\ tail  ", 8123, 77),
        "2049:131077"};
    // The lower case callsign is deliberate: it is written and read as it stands, without being
    // folded to capitals.
    state.stations = {{"DL1ABC", utc(2026, 3, 3, 9, 57, 12, 0)},
                      {"w5un", utc(2026, 3, 3, 9, 59, 59, 0)}};
    // The first station fills each column; the second leaves out what can be left out. Its empty
    // locator, empty modes, both SNRs and the time of sending are each written as "-", while its
    // zero frequency and zero counts are written as 0.
    state.heard = {heard("DL1ABC", "JO61", 144118000, {"JT65", "Q65"}, -23, -21, 2,
                         utc(2026, 3, 3, 9, 57, 0, 0), utc(2026, 3, 3, 9, 58, 0, 0),
                         Stations::ReportState::Sent, utc(2026, 3, 3, 9, 57, 40, 0), 1),
                   heard("W5UN", "", 0, {}, std::nullopt, std::nullopt, 0,
                         utc(2026, 3, 3, 9, 50, 0, 0), utc(2026, 3, 3, 9, 50, 0, 0),
                         Stations::ReportState::Earlier, std::nullopt, 0)};
    state.reports = {{"MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0",
                      {},
                      utc(2026, 3, 3, 9, 57, 12, 1)},
                     {"MAP65|a\nb\rc\\d|", {}, utc(2026, 3, 3, 9, 59, 59, 999)}};
    // The fifth number is the zoom and the sixth the raw pane. The file orders them differently:
    // the window line reads -1200 40 700 520 180, and the 3 goes on a zoom line of its own. A
    // negative first number is valid; a width of zero is not.
    state.window = SavedState::Window{-1200, 40, 700, 520, 3, 180};
    return state;
}

TEST(SavedState, ReadsBackWhatItWrote) {
    struct Case {
        const char* name;
        SavedState state;
    };
    // Nothing but a time of writing, set to the last second of a year: the lists are empty and
    // neither place nor window is there, so their lines have to be optional to the parser.
    SavedState empty;
    empty.written = utc(2027, 12, 31, 23, 59, 59, 0);
    SavedState startOfLog;
    startOfLog.place = KeptPlace{"C:\\WSJT\\MAP65\\map65_rx.log", LogPlace(), ""};
    // The count of 1 << 30 is far above the 4096 characters kept, so a long line of the log can be
    // stored cut and still be accepted.
    SavedState cutLine;
    cutLine.place = KeptPlace{"log", LogPlace(std::string(4096, 'x'), 5, 1u << 30), ""};
    for (const Case& c : {Case{"full", fullState()}, Case{"empty", empty},
                          Case{"start of an empty log", startOfLog}, Case{"cut line", cutLine}}) {
        const std::string text = formatState(c.state);
        const StateReading reading = parseState(text);
        ASSERT_TRUE(reading.state) << c.name << ": " << reading.problem;
        EXPECT_TRUE(reading.state->sameAs(c.state)) << c.name;
        // sameAs leaves the time of writing out of its comparison, so that time needs a check of
        // its own.
        EXPECT_EQ(reading.state->written, c.state.written) << c.name;
        // Formatting the parsed state again also catches a written value that sameAs does not
        // compare.
        EXPECT_EQ(formatState(*reading.state), text) << c.name;
    }
}

TEST(SavedState, EveryChangeOfTheWaitingReportsIsAChangeOfTheState) {
    // A state that compares the same is not written again: a report sent,
    // refused or given up must never leave the file as it was.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one changes
        // just the state it is handed.
        void (*change)(SavedState&);
    };
    // The cases lean on fullState() having two different reports: swapping equal ones would change
    // nothing. The added report is a copy of the first, so a duplicate has to count, and the
    // comparison must heed order as well. One millisecond is the finest step the file writes.
    const Case cases[] = {
        {"one sent", [](SavedState& s) { s.reports.erase(s.reports.begin()); }},
        {"one more waits", [](SavedState& s) { s.reports.push_back(s.reports.front()); }},
        {"another order", [](SavedState& s) { std::swap(s.reports[0], s.reports[1]); }},
        {"another report in its place", [](SavedState& s) { s.reports[1].report += "x"; }},
        {"heard at another time",
         [](SavedState& s) { s.reports[0].heard += std::chrono::milliseconds(1); }},
        {"all sent", [](SavedState& s) { s.reports.clear(); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh state, so that an earlier change cannot make a later case
        // pass.
        SavedState changed = fullState();
        c.change(changed);
        EXPECT_FALSE(changed.sameAs(fullState())) << c.name;
    }
    SavedState later = fullState();
    // The opposite check: when just the time of writing moves, the state must compare as the same,
    // or a look that found nothing new would still rewrite the file.
    later.written += std::chrono::minutes(5);
    EXPECT_TRUE(later.sameAs(fullState()));
}

TEST(SavedState, IsPlainTextWithOneItemALine) {
    const std::string text = formatState(fullState());
    // The whole text is compared, so the order of the lines and the blanks at the end of the
    // "line" item are part of the format. Four backslashes in the literal are two in the file,
    // which stand for one in the log line. A change here changes what existing state files must
    // look like, and calls for a look at the version number.
    EXPECT_EQ(text, "Telvaro state 2\n"
                    "written 2026-03-03T10:00:01.250Z\n"
                    "log /home/op/MAP65 logs/map65_rx.log\n"
                    "place 8123 77 2049:131077\n"
                    "line 0957  144.118  -23  0.4   45 -21  713  CQ DL1ABC JO61 \\\\ tail  \n"
                    "window -1200 40 700 520 180\n"
                    "zoom 3\n"
                    "station DL1ABC 2026-03-03T09:57:12.000Z\n"
                    "station w5un 2026-03-03T09:59:59.000Z\n"
                    "heard DL1ABC JO61 144118000 JT65,Q65 -23 -21 2 2026-03-03T09:57:00.000Z "
                    "2026-03-03T09:58:00.000Z sent 2026-03-03T09:57:40.000Z 1\n"
                    "heard W5UN - 0 - - - 0 2026-03-03T09:50:00.000Z 2026-03-03T09:50:00.000Z "
                    "earlier - 0\n"
                    "report 2026-03-03T09:57:12.001Z "
                    "MAP65|DL1XYZ|JO62QM|144118000|DL1ABC|JO61|JT65|-21|-23|0.4|CQ|1.3.0\n"
                    "report 2026-03-03T09:59:59.999Z MAP65|a\\nb\\rc\\\\d|\n"
                    "end\n");
}

TEST(SavedState, RefusesEveryDamagedOrForeignFile) {
    const std::string good = formatState(fullState());
    // Damages a copy of the good text in one spot, so that a refusal comes from that spot. The
    // first match is the one replaced, so the pattern must be long enough to hit the intended
    // line.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        // An ASSERT cannot be used in a lambda that returns a string. If the pattern is missing,
        // this records the failure and the replace below throws, as npos lies past the end of the
        // text.
        EXPECT_NE(at, std::string::npos) << from;
        // The lambda's return type is deduced as a string by value, so the reference that replace
        // gives back is copied before the local text goes away.
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // In the garbage case the literal is split after \x7f because the E that follows would be read
    // as another hex digit, and the s suffix keeps the NUL bytes that a plain literal would end
    // at. Several cases sit right at a limit: 100000000001 is one hertz past 100 GHz, and "cut
    // inside the last line" lacks just the final line feed. "Something after end" does finish with
    // an end line, so it shows that the first one closes the file.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x7f"
                    "ELF\x02\x01\x01\0\0\0\0"s},
        {"config.ini", "[OPTIONS]\nTrace=1\n"},
        {"newer version", replaced("Telvaro state 2", "Telvaro state 3")},
        {"version not a number", replaced("Telvaro state 2", "Telvaro state one")},
        {"version 0", replaced("Telvaro state 2", "Telvaro state 0")},
        {"heard station in a file of version 1", replaced("Telvaro state 2", "Telvaro state 1")},
        {"heard station cut short", replaced("sent 2026-03-03T09:57:40.000Z 1", "sent")},
        {"heard station with a word too many", replaced(" earlier - 0", " earlier - 0 0")},
        {"heard station without a callsign", replaced("heard W5UN -", "heard - -")},
        {"unknown report state", replaced(" earlier - 0", " lost - 0")},
        {"negative frequency", replaced("JO61 144118000", "JO61 -144118000")},
        {"frequency past 100 GHz", replaced("JO61 144118000", "JO61 100000000001")},
        {"SNR of three digits", replaced("JT65,Q65 -23 -21", "JT65,Q65 -230 -21")},
        {"best SNR below the last", replaced("JT65,Q65 -23 -21", "JT65,Q65 -21 -23")},
        {"only one SNR", replaced("JT65,Q65 -23 -21", "JT65,Q65 - -21")},
        {"heard last before first",
         replaced("2026-03-03T09:58:00.000Z sent", "2026-03-03T09:56:00.000Z sent")},
        {"sent at no time", replaced("sent 2026-03-03T09:57:40.000Z 1", "sent 09:57 1")},
        {"a mode with a blank in it", replaced("JT65,Q65", "JT65, Q65")},
        {"a callsign with a control byte", replaced("heard W5UN", "heard W5\x01UN")},
        {"decodes beyond any night", replaced(" -23 -21 2 ", " -23 -21 2000000000 ")},
        {"cut before the end line", good.substr(0, good.rfind("end\n"))},
        {"cut inside a line", good.substr(0, good.size() - 10)},
        {"cut inside the last line", good.substr(0, good.size() - 1)},
        {"something after end", good + "station K1JT 2026-03-03T09:00:00.000Z\nend\n"},
        {"no time of writing", replaced("written 2026-03-03T10:00:01.250Z\n", "")},
        {"30 February", replaced("2026-03-03T10:00:01", "2026-02-30T10:00:01")},
        {"hour 24", replaced("T09:57:12.000Z", "T24:57:12.000Z")},
        {"local time", replaced("T09:57:12.000Z", "T09:57:12.000")},
        {"unknown line", replaced("window", "widow")},
        {"repeated place", replaced("line ", "place 1 2 -\nline ")},
        {"place without line", replaced("line 0957", "lime 0957")},
        {"negative place", replaced("place 8123", "place -8123")},
        {"place with leading zero", replaced("place 8123", "place 08123")},
        {"line longer than place", replaced("place 8123 77", "place 8123 7")},
        {"place without a log", replaced("log /home/op/MAP65 logs/map65_rx.log\n", "")},
        {"bad escape", replaced("\\\\ tail", "\\t tail")},
        {"station without time", replaced("station w5un 2026-03-03T09:59:59.000Z", "station w5un")},
        {"empty report", replaced("MAP65|a\\nb\\rc\\\\d|", "")},
        {"zero window", replaced("700 520", "0 520")},
        {"negative raw pane", replaced("520 180", "520 -180")},
        {"raw pane not a number", replaced("520 180", "520 x")},
        {"a number too many", replaced("520 180", "520 180 2")},
        {"zoom without a window", replaced("window -1200 40 700 520 180\n", "")},
        {"zoom beyond any font", replaced("zoom 3", "zoom 300")},
        {"zoom not a number", replaced("zoom 3", "zoom x")},
        {"CR LF lines", replaced("\nend\n", "\r\nend\n")},
    };
    for (const Case& c : cases) {
        const StateReading reading = parseState(c.text);
        EXPECT_FALSE(reading.state) << c.name;
        // The reason must be there too: no state with an empty problem is how a missing file
        // reads, and a damaged one must not pass for that.
        EXPECT_FALSE(reading.problem.empty()) << c.name;
    }
    // Index 3 is the "newer version" case, so a case inserted above it in the table shifts this
    // number.
    EXPECT_NE(parseState(cases[3].text).problem.find("newer"), std::string::npos);
}

TEST(SavedState, ReadsTheFilesOfVersionOne) {
    // As the Telvaro before the heard stations wrote them.
    const std::string text = "Telvaro state 1\n"
                             "written 2026-03-03T10:00:01.250Z\n"
                             "log /home/op/map65_rx.log\n"
                             "place 8123 77 -\n"
                             "line 0957  144.118  -23  0.4   45 -21  713  CQ DL1ABC JO61\n"
                             "window 10 20 700 520\n"
                             "zoom 1\n"
                             "station DL1ABC 2026-03-03T09:57:12.000Z\n"
                             "report 2026-03-03T09:57:12.001Z MAP65|DL1XYZ|JO62QM|\n"
                             "end\n";
    const StateReading reading = parseState(text);
    ASSERT_TRUE(reading.state) << reading.problem;
    // The place is optional, so it is checked before it is dereferenced; an ASSERT ends the test
    // here instead.
    ASSERT_TRUE(reading.state->place);
    EXPECT_EQ(reading.state->place->path, "/home/op/map65_rx.log");
    EXPECT_EQ(reading.state->stations.size(), 1u);
    EXPECT_EQ(reading.state->reports.size(), 1u);
    EXPECT_TRUE(reading.state->heard.empty());
    // The window line has four numbers and the 1 comes from the zoom line. The raw pane is left
    // out on both sides and takes its default.
    EXPECT_EQ(reading.state->window, (SavedState::Window{10, 20, 700, 520, 1}));
    // Written again, it is a file of this version.
    EXPECT_EQ(formatState(*reading.state).substr(0, 16), "Telvaro state 2\n");
}

TEST(SavedState, AWindowLineWithoutTheRawPaneKeepsTheFormsOwn) {
    std::string text = formatState(fullState());
    // The pattern is nine characters long, line feed included, which keeps the match at the end of
    // the window line.
    text.replace(text.find(" 520 180\n"), 9, " 520\n");
    const StateReading reading = parseState(text);
    ASSERT_TRUE(reading.state) << reading.problem;
    // A missing raw pane number reads as 0, and 0 is left out again on writing. The zoom of 3 is
    // still read from its own line.
    EXPECT_EQ(reading.state->window, (SavedState::Window{-1200, 40, 700, 520, 3, 0}));
    // The form's own boundary is written as such files have it.
    EXPECT_EQ(formatState(*reading.state), text);
}

TEST(SavedState, HoldsNoMoreStationsThanTheRegister) {
    SavedState state;
    // The same callsign fills the list up to the limit, so the limit counts lines, not different
    // stations.
    state.stations.assign(SavedState::kMostEntries, {"K1JT", utc(2026, 3, 3, 9, 0, 0, 0)});
    std::string text = formatState(state);
    EXPECT_TRUE(parseState(text).state);
    // The text ends in "end" and a line feed, four characters, so the extra station lands just
    // before them. Put after the end line, it would be refused for another reason and say nothing
    // about the limit.
    text.insert(text.size() - 4, "station K1JT 2026-03-03T09:00:00.000Z\n");
    EXPECT_FALSE(parseState(text).state);
}

TEST(StateFile, WritesInOneStepAndReadsBack) {
    test::TempDir dir;
    const StateFile file(dir.file("state.txt"));
    EXPECT_FALSE(file.read().state);
    // The empty problem lets a caller tell a first start from a file that has to be set aside.
    EXPECT_TRUE(file.read().problem.empty()); // no file is no problem

    ASSERT_TRUE(file.write(fullState()));
    const StateReading reading = file.read();
    ASSERT_TRUE(reading.state) << reading.problem;
    EXPECT_TRUE(reading.state->sameAs(fullState()));
    // The ".new" file beside the state must be gone once a write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(dir.file("state.txt.new")));
}

TEST(StateFile, SetsABadFileAsideForAPersonToRead) {
    test::TempDir dir;
    const StateFile file(dir.file("state.txt"));
    // The text stops in the middle of a time and has no end line; the reason given is the cut, not
    // a malformed time.
    test::writeFile(file.path(), "Telvaro state 1\nwritten 2026-03-03T10:0");
    const StateReading reading = file.read();
    EXPECT_FALSE(reading.state);
    EXPECT_EQ(reading.problem, "the file is cut short");

    ASSERT_TRUE(file.setAside());
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    EXPECT_EQ(test::readFile(file.asideName()), "Telvaro state 1\nwritten 2026-03-03T10:0");
    // With the bad file moved away, reading is again the case of no file, so the next start is not
    // stopped by it.
    EXPECT_TRUE(file.read().problem.empty());
}

TEST(StateFile, SaysWhyItCannotReadAFolderOrAForbiddenFile) {
    test::TempDir dir;
    const StateFile folder(dir.file("state.txt"));
    std::filesystem::create_directory(folder.path());
    EXPECT_EQ(folder.read().problem, "not a regular file");

#ifndef _WIN32
    const test::UnprivilegedUser user;
    // The skip leaves the test here, after the folder check above has already run.
    if (!user.unavailable().empty()) {
        GTEST_SKIP() << user.unavailable();
    }
    test::TempDir other;
    user.own(other.path());
    const StateFile forbidden(other.file("state.txt"));
    ASSERT_TRUE(forbidden.write(fullState()));
    std::filesystem::permissions(forbidden.path(), std::filesystem::perms::none);
    // Root reads a file whatever its permission bits say, so the read has to happen inside
    // user.run for the removed permissions to count.
    user.run([&] {
        const StateReading reading = forbidden.read();
        EXPECT_FALSE(reading.state);
        EXPECT_NE(reading.problem.find("cannot be read"), std::string::npos) << reading.problem;
    });
#endif
}

TEST(StateFile, AFailedWriteLeavesTheOldStateWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "folder permissions are a POSIX matter";
#else
    const test::UnprivilegedUser user;
    if (!user.unavailable().empty()) {
        GTEST_SKIP() << user.unavailable();
    }
    test::TempDir dir;
    user.own(dir.path());
    const StateFile file(dir.file("state.txt"));
    ASSERT_TRUE(file.write(fullState()));
    // Without write permission on the folder, no new file can be made in it and none renamed over
    // the old one. The file itself is made read-only next, which also rules out writing it in
    // place.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    std::filesystem::permissions(file.path(), std::filesystem::perms::owner_read);
    SavedState changed = fullState();
    // The attempted state must differ from the stored one, or the check at the end could not tell
    // old content from new.
    changed.stations.clear();
    user.run([&] { EXPECT_FALSE(file.write(changed)); });
    // Write permission comes back so that the folder's contents can be removed afterwards; the
    // file's own read permission is enough for the checks below.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(file.read().state);
    EXPECT_TRUE(file.read().state->sameAs(fullState()));
#endif
}

} // namespace
} // namespace telvaro
