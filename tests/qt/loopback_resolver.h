// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace telvaro::test {

/**
 * Gives this process a network of its own (see enterPrivateNetwork) in which
 * a host name is looked up in the hosts file and then by asking one DNS
 * server, at 127.0.0.1 port 53, once, waiting timeoutSeconds for its answer.
 * The test runs that server itself. The resolver settings are replaced in a
 * mount namespace of this process only: every other process keeps the
 * system's.
 *
 * Call it first thing in main, before anything starts a thread. Throws
 * std::system_error naming the step the system refused.
 */
void enterNetworkWithLoopbackResolver(int timeoutSeconds);

} // namespace telvaro::test
