// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>

namespace telvaro {

/** An error as the program reports it: a number and a description. */
struct ErrorInfo {
    long long number = 0;
    std::string description;
};

/**
 * Number and description of the exception being handled. Operating-system
 * failures arrive as std::system_error and keep their own code and message.
 * Call only inside a catch block.
 */
ErrorInfo currentError();

} // namespace telvaro
