// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/saved_state.h"

#include <optional>
#include <string>

namespace telvaro {

/** The file in the data folder that keeps the program's state between runs. */
class StateFile {
public:
    explicit StateFile(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    /** Where a file that could not be used is kept for a person to look at. */
    std::string asideName() const { return m_path + ".bad"; }

    StateReading read() const;
    /** Moves the file to asideName(), replacing one kept there before; false when it could not. */
    bool setAside() const;
    /** Writes the state in one step; false when it could not, and the old file is then whole. */
    bool write(const SavedState& state) const;

private:
    std::string m_path;
};

} // namespace telvaro
