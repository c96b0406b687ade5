/*
 * Defers work to the event loop of the thread that owns `context`, either queued at once or
 * through a single-shot timer.
 */
#include "platform/MainQueue.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace platform {

void mainAsync(QObject* context, std::function<void()> block)
{
    QMetaObject::invokeMethod(context, std::move(block), Qt::QueuedConnection);
}

void mainAfter(QObject* context, int milliseconds, std::function<void()> block)
{
    QTimer::singleShot(milliseconds, context, std::move(block));
}

} // namespace platform
