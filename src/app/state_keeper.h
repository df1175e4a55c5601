// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/saved_state.h"
#include "app/state_file.h"
#include "platform/shared_read_file.h"
#include "support/context.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace telvaro {

class Activity;
class Clock;
class FolderWrites;
class LineSink;
class RxLogTail;
class SpotDispatch;
class SpotRegister;
class Stations;
class Trace;

/**
 * Keeps the program's state in the state file between runs: the reader's
 * place in the receive log, the stations the register still holds back, the
 * stations heard in the last day with all the table shows of them, the
 * reports waiting to be sent and the window's place. save() writes only
 * what changed since the last write; restore() gives an earlier run's state
 * back to the parts before monitoring starts.
 *
 * The state is taken at once and written with the data folder's other
 * writes (see FolderWrites); while a write waits for a folder that does not
 * answer, a newer state takes the place of one not written yet.
 */
class StateKeeper {
public:
    /** The parts whose state is kept; they must outlive the keeper. */
    struct Parts {
        RxLogTail& reader;
        SpotRegister& spotRegister;
        SpotDispatch& dispatch;
        Stations& stations;
    };

    /** How long a station heard stays in the file: the evening, and the night after. */
    static constexpr std::chrono::hours kHeardKept{24};

    /**
     * writes: where the state file is written, with the data folder's other
     * writes. openLog: how the receive log is opened, asked at restore()
     * whether the log is there.
     */
    StateKeeper(std::string path, Parts parts, LineSink& rawPane, const Context& context,
                FolderWrites& writes, OpenFile openLog = SharedReadFile::open);

    /**
     * Reads the state file and hands its state to the parts: the stations
     * heard first, then the register, the waiting reports and the reader's
     * place. A file that cannot be used (one whose heard stations are not
     * callsigns with locators, say), or that names a receive log no longer
     * there, is set aside under another name, and the program starts as
     * new, saying so in the trace and the raw pane.
     */
    void restore();

    /** Writes the state when it changed since the last write. */
    void save();
    /** Writes the state with the window's place, as the window closes. */
    void save(const SavedState::Window& window);

    /** Where the window stood when an earlier run kept it. */
    const std::optional<SavedState::Window>& window() const { return m_window; }
    const StateFile& file() const { return m_file; }

private:
    /** The state as the parts hold it now; the register whole, so an entry ageing writes nothing.
     */
    SavedState current() const;
    void write(const SavedState& state);
    /** A write has come back: it stored the state, or not. */
    void written(bool stored);
    void setAside(const std::string& why);

    struct Pending;

    StateFile m_file;
    Parts m_parts;
    LineSink& m_rawPane;
    const Trace& m_trace;
    Activity& m_activity;
    const Clock& m_clock;
    OpenFile m_openLog;
    std::optional<SavedState::Window> m_window;
    FolderWrites& m_writes;
    /** The newest state not written yet, shared with the writes. */
    std::shared_ptr<Pending> m_pending;
    /** What was last written or given to be written, or read back at start: nothing to write while
     * it stands. */
    std::optional<SavedState> m_written;
    bool m_failing = false;
};

} // namespace telvaro
