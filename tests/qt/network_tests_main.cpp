// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the tests of Qt's sockets: the program moves into a network of
// its own before any thread starts.

#include "network_of_its_own.h"
#include "private_network.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <system_error>

namespace telvaro::test {
std::string g_noNetworkOfItsOwn;
} // namespace telvaro::test

int main(int argc, char** argv) {
    try {
        telvaro::test::enterPrivateNetwork();
    } catch (const std::system_error& error) {
        telvaro::test::g_noNetworkOfItsOwn = error.what();
    }
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
