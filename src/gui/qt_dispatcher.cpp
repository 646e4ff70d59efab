/*
 * Queues each posted task onto the application object's event loop, so it runs later on the main
 * thread.
 */
#include "gui/qt_dispatcher.h"

#include <QCoreApplication>

namespace orvessa {

void QtDispatcher::Post(std::function<void()> task)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

}  // namespace orvessa
