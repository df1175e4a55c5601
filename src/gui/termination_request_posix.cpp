// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/termination_request.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace telvaro {

namespace {

// A signal handler may do almost nothing: it writes one byte, and the event
// loop, watching the other end, closes the window.
int g_wakeFds[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_wakeFds[0], &byte, 1);
}

} // namespace

void closeOnTerminationRequest(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_wakeFds) != 0) {
        return; // the program still runs; only a clean end on a signal is lost
    }
    auto* notifier = new QSocketNotifier(g_wakeFds[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_wakeFds[1], &byte, 1);
        window.close();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace telvaro
