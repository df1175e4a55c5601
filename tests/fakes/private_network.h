// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace telvaro::test {

/**
 * Moves this process into a network namespace of its own whose only interface,
 * loopback, is up. Every process it starts afterwards shares that network, so a
 * test and the program it runs can use the spot service's fixed port whatever
 * other programs on the machine hold, and nothing they send leaves it.
 *
 * Root (or a holder of CAP_SYS_ADMIN) gets a plain network namespace; anyone else
 * gets one inside a new user namespace that maps their own user and group, which
 * the kernel grants only to a process with a single thread: call it before
 * anything starts a thread.
 *
 * Throws std::system_error naming the step the system refused, with its errno
 * text, when no such network can be made.
 */
void enterPrivateNetwork();

/**
 * In that network, lets loopback carry multicast: it takes the multicast
 * flag, and the IPv4 multicast groups (224.0.0.0/4) a route through it, so a
 * datagram sent to a group reaches the programs on this machine that joined
 * it. Throws std::system_error as enterPrivateNetwork() does.
 */
void routeMulticastOnLoopback();

} // namespace telvaro::test
