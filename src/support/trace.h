// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string_view>

namespace telvaro {

class Clock;
class DataFolder;
struct LocaleFormats;

/**
 * The optional trace file, Trace.txt in the data folder. Tracing is on while
 * its switch says so (the "Write tracefile" box is ticked), asked for every line.
 * Each line is opened, appended and closed on its own, so it is on disk when
 * write() returns and other programs may read or delete the file between
 * lines. A line that would take the file past kFileLimit first moves it to
 * Trace.1.txt (replacing the one there), so a trace left on for weeks stays
 * bounded.
 */
class Trace {
public:
    static constexpr long kFileLimit = 10L * 1024 * 1024;

    /** Whether tracing is on; it must not raise. */
    using Switch = std::function<bool()>;

    /** All references must outlive the trace. */
    Trace(Switch on, const DataFolder& folder, const Clock& clock, const LocaleFormats& formats)
        : m_on(std::move(on)), m_folder(folder), m_clock(clock), m_formats(formats) {}

    /**
     * Appends "dd/MM/yyyy hh:nn:ss.mmm text" (the locale's separators), on
     * the wall clock, as the operator reads the time beside the trace, with
     * each control byte of text written as an escape ("\x1b"). Never
     * fails towards the caller: a line that cannot be written is dropped,
     * and one only partly written (a full disk) is ended before the next.
     */
    void write(std::string_view text) const noexcept;

    /**
     * Deletes the trace file, so that a new one starts with the next line.
     * False when a trace file is still there.
     */
    bool discard() const noexcept;

private:
    Switch m_on;
    const DataFolder& m_folder;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    /** The last write may have left part of a line without its line break. */
    mutable bool m_lineCut = false;
};

} // namespace telvaro
