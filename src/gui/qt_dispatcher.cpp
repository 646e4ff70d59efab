#include "gui/qt_dispatcher.h"

#include <QCoreApplication>

void QtDispatcher::Post(std::function<void()> task)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}
