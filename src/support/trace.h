// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/folder_writes.h"

#include <functional>
#include <memory>
#include <string_view>

namespace telvaro {

class Clock;
class DataFolder;
struct LocaleFormats;

/**
 * The optional trace file, Trace.txt in the data folder. Tracing is on while
 * its switch says so (the "Write tracefile" box is ticked), asked for every line.
 * Each line is stamped when it is written here, and appended with the data
 * folder's other writes, in their order (see FolderWrites): opened, appended
 * and closed on its own, so that other programs may read or delete the file
 * between lines. A line that would take the file past kFileLimit first moves
 * it to Trace.1.txt (replacing the one there), so a trace left on for weeks
 * stays bounded.
 */
class Trace {
public:
    static constexpr long kFileLimit = 10L * 1024 * 1024;

    /** Whether tracing is on; it must not raise. */
    using Switch = std::function<bool()>;

    /** All references must outlive the trace; the folder is copied for the writes. */
    Trace(Switch on, const DataFolder& folder, const Clock& clock, const LocaleFormats& formats,
          FolderWrites& writes = immediateFolderWrites());

    /**
     * Appends "dd/MM/yyyy hh:nn:ss.mmm text" (the locale's separators), on
     * the wall clock, as the operator reads the time beside the trace, with
     * each control byte of text written as an escape ("\x1b"). Never
     * fails towards the caller: a line that cannot be written is dropped,
     * and one only partly written (a full disk) is ended before the next.
     */
    void write(std::string_view text) const noexcept;

    /** Deletes the trace file, so that a new one starts with the next line; a file that cannot go
     * is continued. */
    void discard() const noexcept;

private:
    struct File;

    Switch m_on;
    const Clock& m_clock;
    const LocaleFormats& m_formats;
    FolderWrites& m_writes;
    /** Shared with the writes, which may outlive the trace. */
    std::shared_ptr<File> m_file;
};

} // namespace telvaro
