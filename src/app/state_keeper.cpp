// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/state_keeper.h"

#include "base/text.h"
#include "core/station_identity.h"
#include "core/stations.h"
#include "monitor/rx_log_tail.h"
#include "platform/worker_thread.h"
#include "ports/clock.h"
#include "ports/line_sink.h"
#include "spots/spot_dispatch.h"
#include "spots/spot_register.h"
#include "spots/spot_report.h"
#include "status/activity.h"
#include "support/folder_writes.h"
#include "support/trace.h"

#include <chrono>
#include <mutex>

namespace telvaro {

namespace {

/**
 * What in the state this program could not have written: the file is
 * outside input (an editor, a sync tool, another program may have written
 * it), and its reports go out as datagrams and its stations into the table
 * and the CSV export. Empty when all of it could be the program's own.
 */
std::string foreignContent(const SavedState& state) {
    for (const SpotRegister::Entry& station : state.stations) {
        if (!isCallsign(station.callsign)) {
            return "a station that is not a callsign";
        }
    }
    for (const SpotQueue::Report& report : state.reports) {
        if (!isSpotReport(report.report)) {
            return "a report this program would not make";
        }
    }
    return {};
}

/** Whether a heard station names a real one, as the parser gives them: a callsign, a locator in
 * capitals or none. */
bool isRealStation(const Stations::Station& station) {
    return isCallsign(station.callsign) &&
           (station.locator.empty() ||
            (isGrid(station.locator) && toUpperAscii(station.locator) == station.locator));
}

} // namespace

/** The state a write is to store: the newest one given, taken by the write that runs first. */
struct StateKeeper::Pending {
    std::mutex mutex;
    std::optional<SavedState> state;
};

StateKeeper::StateKeeper(std::string path, Parts parts, LineSink& rawPane, const Context& context,
                         FolderWrites& writes, OpenFile openLog)
    : m_file(std::move(path)), m_parts(parts), m_rawPane(rawPane), m_trace(context.trace),
      m_activity(context.activity), m_clock(context.clock), m_openLog(std::move(openLog)),
      m_writes(writes), m_pending(std::make_shared<Pending>()) {}

void StateKeeper::setAside(const std::string& why) {
    const bool kept = m_file.setAside();
    const std::string what =
        "Saved state set aside (" + why + ")" +
        (kept ? " - kept as " + m_file.asideName() : " - could not be moved: " + m_file.path());
    m_trace.write(what);
    m_rawPane.appendLine(what);
}

void StateKeeper::restore() {
    StateReading reading = m_file.read();
    if (!reading.state) {
        if (!reading.problem.empty()) {
            setAside(reading.problem);
        }
        return;
    }
    SavedState& state = *reading.state;
    if (const std::string foreign = foreignContent(state); !foreign.empty()) {
        setAside(foreign);
        return;
    }
    // Asked away from the window's thread: a log on a share whose server went
    // away must not hold the start up. One that does not answer in time is
    // not taken for gone; the first look will say it is not answering. It is
    // opened as a look opens it, so that both take the same log for gone.
    constexpr std::chrono::milliseconds kLogAnswer{2000};
    const std::string logPath = state.place ? state.place->path : std::string();
    const auto logThere = [open = m_openLog, path = logPath] {
        try {
            open(path);
            return true;
        } catch (const FileNotFound&) {
            return false;
        } catch (...) {
            return true; // there, if not readable: the first look says why
        }
    };
    if (!logPath.empty() && answerWithin(logThere, kLogAnswer) == false) {
        setAside("its receive log is gone: " + logPath);
        return;
    }
    for (const Stations::Station& station : state.heard) {
        if (!isRealStation(station)) {
            setAside("a heard station that is not one: " + station.callsign);
            return;
        }
    }
    m_window = state.window;
    for (const Stations::Station& station : state.heard) {
        m_parts.stations.restore(station);
    }
    m_parts.spotRegister.restore(state.stations);
    // Each is a report of this program's own (see foreignContent): it tells its decode.
    for (SpotQueue::Report& report : state.reports) {
        report.decode = *reportedDecode(report.report);
    }
    m_parts.dispatch.restore(state.reports);
    if (state.place) {
        m_parts.reader.resumeFrom(*state.place);
    }
    // What the file holds: reports given up just now differ from it, and go
    // with the next write.
    m_written = std::move(state);
}

SavedState StateKeeper::current() const {
    SavedState state;
    state.place = m_parts.reader.keptPlace();
    state.stations = m_parts.spotRegister.entries();
    state.heard = m_parts.stations.stations();
    state.reports = m_parts.dispatch.spotQueue();
    state.window = m_window;
    return state;
}

void StateKeeper::save() {
    SavedState state = current();
    if (m_written && m_written->sameAs(state)) {
        return;
    }
    write(state);
}

void StateKeeper::save(const SavedState::Window& window) {
    m_window = window;
    write(current());
}

void StateKeeper::write(const SavedState& state) {
    // Only the stations that can still hold back a repeat are worth a line.
    SavedState kept = state;
    kept.written = m_clock.utcNow();
    std::erase_if(kept.stations, [&kept](const SpotRegister::Entry& station) {
        return !SpotRegister::suppresses(station.lastReported, kept.written);
    });
    std::erase_if(kept.heard, [&kept](const Stations::Station& heard) {
        return heard.lastHeard + kHeardKept < kept.written;
    });
    m_written = state;
    bool writeGiven = false;
    {
        const std::lock_guard lock(m_pending->mutex);
        // A write given before and not begun yet takes this state instead.
        writeGiven = m_pending->state.has_value();
        m_pending->state = std::move(kept);
    }
    if (writeGiven) {
        return;
    }
    auto stored = std::make_shared<std::optional<bool>>();
    m_writes.add(
        [pending = m_pending, file = m_file, stored] {
            std::optional<SavedState> state;
            {
                const std::lock_guard lock(pending->mutex);
                state.swap(pending->state);
            }
            if (state) {
                *stored = file.write(*state);
            }
        },
        [this, stored] {
            if (*stored) {
                written(**stored);
            }
        });
}

void StateKeeper::written(bool stored) {
    if (!stored) {
        if (!m_failing) {
            m_trace.write("Saved state not written - " + m_file.path());
            m_failing = true;
        }
        m_activity.stateNotSaved("cannot write " + m_file.path());
        // The next save tries again, changed or not.
        m_written.reset();
        return;
    }
    if (m_failing) {
        m_trace.write("Saved state written again - " + m_file.path());
        m_failing = false;
    }
    m_activity.stateSaved();
}

} // namespace telvaro
