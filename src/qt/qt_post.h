// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/worker_thread.h"

class QObject;

namespace telvaro {

/**
 * Hands functions to the thread of context, which runs them from its event
 * loop; callable from any thread. context must outlive the function made.
 */
WorkerThread::Post postTo(QObject& context);

} // namespace telvaro
