/*
 * Makes one Qt application for the process on the offscreen platform; any later call, or one made
 * after another application exists, returns at once.
 */
#include "gui/offscreen_application.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace orvessa {

void EnsureOffscreenApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static, because Qt keeps references to argc and argv for the application's whole life.
    static int argc = 3;
    static char name[] = "orvessa-cli";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    // From here on every Qt message in the process is dropped, not only those about the missing
    // desktop.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication application(argc, argv);
}

}  // namespace orvessa
