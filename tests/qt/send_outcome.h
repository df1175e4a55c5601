// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ports/datagram_sender.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <system_error>

namespace telvaro::test {

/** The error a send raised, or nothing when it went out. */
inline std::optional<std::system_error> sendError(DatagramSender& sender,
                                                  const std::string& payload) {
    try {
        sender.send(payload);
    } catch (const std::system_error& error) {
        return error;
    }
    return std::nullopt;
}

/** A send's error with this number and description. */
MATCHER_P2(IsError, number, description, "") {
    return arg && arg->code().value() == number && arg->code().message() == description;
}

} // namespace telvaro::test
