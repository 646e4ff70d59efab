#include "gui/qt_dispatcher.h"

#include <QCoreApplication>

void TQtDispatcher::Post(std::function<void()> task)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}
