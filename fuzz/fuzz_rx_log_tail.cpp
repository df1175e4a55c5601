// SPDX-License-Identifier: GPL-3.0-or-later
// A receive log that grows, shrinks and is replaced between looks, read by
// the program's log reader and compared with the byte-at-a-time reference
// after every look, at a UTC time of day of the input's choosing: the lines
// handled, untrimmed and in order, and the lines left as history (from the
// trace file), the lines shown in the raw pane, the decodes passed on with
// the UTC moment each was heard, and the marker; a date line the reader says
// it cannot read must be one of the log's. The reader reads blocks of 1 to 64 bytes here, so
// that block edges fall inside lines, between CR and LF, and on the start of the file, and keeps as
// few as one byte of a line, so that long lines are cut.

#include "base/locale_formats.h"
#include "base/text.h"
#include "fake_clock.h"
#include "form/form.h"
#include "monitor/parse_rx_line.h"
#include "monitor/rx_log_tail.h"
#include "ports/clock.h"
#include "reference_tail.h"
#include "status/activity.h"
#include "support/data_folder.h"
#include "support/trace.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using telvaro::test::referenceLook;
using telvaro::test::ReferenceLook;
using telvaro::test::ReferenceState;

// Keeps the lines of one look well inside one raw pane (see kPaneLimit), so
// the pane holds every line the look handled.
constexpr std::size_t kMaxLogSize = 4096;

class ScratchFolder {
public:
    ScratchFolder()
        : m_path(std::filesystem::temp_directory_path() /
                 ("telvaro-fuzz-tail-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string base() const { return m_path.string(); }
    std::string log() const { return (m_path / "map65_rx.log").string(); }

private:
    std::filesystem::path m_path;
};

const ScratchFolder& scratch() {
    static const ScratchFolder folder;
    return folder;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<std::string> splitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        pieces.emplace_back(text.substr(begin, end - begin));
        if (end == std::string_view::npos) {
            return pieces;
        }
        begin = end + separator.size();
    }
}

/** The raw pane's entries: each was added with CR LF in front of it. */
std::vector<std::string> paneEntries(std::string_view text) {
    std::vector<std::string> pieces = splitAt(text, "\r\n");
    require(pieces.front().empty());
    pieces.erase(pieces.begin());
    return pieces;
}

/** The trace file's lines without their "<date> <time> " stamps. */
std::vector<std::string> traceTexts(const std::string& traceFile) {
    std::ifstream in(traceFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> texts;
    if (text.empty()) {
        return texts;
    }
    require(text.ends_with("\r\n"));
    for (std::string_view entry :
         splitAt(std::string_view(text).substr(0, text.size() - 2), "\r\n")) {
        const std::size_t time = entry.find(' ');
        require(time != std::string_view::npos);
        const std::size_t at = entry.find(' ', time + 1);
        require(at != std::string_view::npos);
        texts.emplace_back(entry.substr(at + 1));
    }
    return texts;
}

/** The complete lines of a log, each ended by CR, LF or NUL; blank ones left out. */
std::vector<std::string> lines(const std::string& log) {
    std::vector<std::string> found;
    std::string current;
    for (const char c : log) {
        if (c == '\r' || c == '\n' || c == '\0') {
            if (!current.empty()) {
                found.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    return found;
}

/** The program's log reader with everything it talks to; tracing on. */
struct Reader {
    explicit Reader(telvaro::ScanLimits scanLimits)
        : folder(scratch().base()), trace(form.CBTrace.asSwitch(), folder, clock, formats),
          activity(clock),
          tail(
              form.Timer1, [this] { return form.TBRxLog.text(); }, form.TBLog, context, scanLimits),
          limits(scanLimits) {
        tail.judgeCallsWith([this](const telvaro::Decode& d) {
            decodes.push_back(d);
            return telvaro::SpotDecision::Reported;
        });
        failing = tail.failed.connect([](const std::string&) { std::abort(); });
        folder.create();
        form.TBRxLog.setText(scratch().log());
        form.CBTrace.setChecked(true);
        form.Timer1.setEnabled(true); // monitoring on
    }

    telvaro::Form form;
    telvaro::test::FakeClock clock;
    telvaro::LocaleFormats formats = telvaro::LocaleFormats::fixed();
    telvaro::DataFolder folder;
    telvaro::Trace trace;
    telvaro::Activity activity;
    telvaro::Context context{trace, activity, clock};
    std::vector<telvaro::Decode> decodes;
    telvaro::RxLogTail tail;
    telvaro::Connection failing;
    telvaro::ScanLimits limits;
};

void look(Reader& reader, const std::string& log, ReferenceState& state) {
    std::ofstream(scratch().log(), std::ios::binary | std::ios::trunc) << log;
    const std::size_t lineLimit = reader.limits.lineLimit;
    const ReferenceLook expected = referenceLook(log, state, lineLimit, reader.clock.utcNow());

    reader.trace.discard();
    reader.form.TBLog.clear();
    reader.decodes.clear();
    reader.tail.tick();

    require(reader.form.Timer1.enabled());
    std::vector<std::string> traced;
    std::vector<std::string> shown;
    std::vector<telvaro::Decode> passedOn;
    for (std::size_t i = 0; i < expected.handled.size(); ++i) {
        const std::string& line = expected.handled[i];
        traced.push_back("Going to process: *" + telvaro::test::referenceTraced(line, lineLimit) +
                         "*");
        shown.push_back(
            telvaro::test::referenceShown(line, lineLimit, telvaro::RxLogTail::kShownLineLimit));
        auto decode = line.size() <= lineLimit ? telvaro::parseRxLine(line) : std::nullopt;
        if (decode && decode->call) {
            decode->heard = expected.heard[i];
            passedOn.push_back(std::move(*decode));
        }
    }
    if (expected.leftAsHistory > 0) {
        traced.push_back("Timer1: " + std::to_string(expected.leftAsHistory) +
                         " lines older than 5 minutes left as history - " + scratch().log());
    }
    // Besides, each date line met that gives no date is said once: one of
    // the log's, with its control bytes escaped as the trace writes them.
    const std::string note =
        "Timer1: Date line not read, its decodes dated by the day nearest now: *";
    std::vector<std::string> texts = traceTexts(reader.folder.traceFile());
    std::vector<std::string> notes;
    std::erase_if(texts, [&](const std::string& text) {
        const bool isNote = text.starts_with(note);
        if (isNote) {
            require(text.ends_with("*"));
            notes.push_back(text.substr(note.size(), text.size() - note.size() - 1));
        }
        return isNote;
    });
    std::vector<std::string> unreadable;
    for (const std::string& line : lines(log)) {
        const auto dates = line.size() <= lineLimit ? telvaro::map65DateLine(line) : std::nullopt;
        if (dates && dates->empty()) {
            unreadable.push_back(telvaro::escapeControlBytes(line));
        }
    }
    for (const std::string& text : notes) {
        require(std::find(unreadable.begin(), unreadable.end(), text) != unreadable.end());
    }
    require(texts == traced);
    require(paneEntries(reader.form.TBLog.text()) == shown);
    require(reader.decodes == passedOn);
    const auto place = reader.tail.keptPlace();
    require((place ? place->place.kept() : std::string()) == state.keptLine);
}

void append(std::string& log, std::string_view text) {
    log.append(text.substr(0, kMaxLogSize - std::min(kMaxLogSize, log.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    telvaro::ScanLimits limits;
    limits.blockSize = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    if (input.ConsumeBool()) {
        limits.lineLimit = input.ConsumeIntegralInRange<std::size_t>(1, 100);
    }
    Reader reader(limits);
    // MAP65's lines carry their UTC time of day: any time may be now.
    reader.clock.setUtc(telvaro::UtcTime{
        std::chrono::seconds{input.ConsumeIntegralInRange<std::int64_t>(0, 24 * 3600 - 1)}});
    std::string log;
    append(log, input.ConsumeRandomLengthString(kMaxLogSize));

    ReferenceState state;
    look(reader, log, state);
    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 4)) {
        case 0:
            append(log, input.ConsumeRandomLengthString(kMaxLogSize));
            break;
        case 1:
            log.resize(input.ConsumeIntegralInRange<std::size_t>(0, log.size()));
            break;
        case 2:
            log.clear();
            append(log, input.ConsumeRandomLengthString(kMaxLogSize));
            break;
        case 3: {
            // MAP65 writes the same decode again, possibly padded otherwise.
            const std::string pad(input.ConsumeIntegralInRange(0, 2), ' ');
            const char* breaks[] = {"\r\n", "\n", "\r", ""};
            append(log, pad + state.marker + pad + input.PickValueInArray(breaks));
            break;
        }
        default:
            look(reader, log, state);
            break;
        }
    }
    look(reader, log, state);
    return 0;
}
