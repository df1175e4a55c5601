// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace telvaro::test {

/**
 * Why the tests of telvaro_gui_network_tests run without a network of their
 * own; empty when they have one (see private_network.h). There a port found
 * free stays free, whatever other programs, and other runs of these tests,
 * do on the machine's loopback at the same time, and a raw socket may
 * answer for a host.
 */
extern std::string g_noNetworkOfItsOwn;

} // namespace telvaro::test
