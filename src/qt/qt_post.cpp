// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_post.h"

#include <QMetaObject>
#include <QObject>

namespace telvaro {

// Always queues, so even a function posted from context's own thread runs later, not inside the
// call.
WorkerThread::Post postTo(QObject& context) {
    return [&context](std::function<void()> function) {
        QMetaObject::invokeMethod(&context, std::move(function), Qt::QueuedConnection);
    };
}

} // namespace telvaro
