#include "config/dispatcher.h"
#include "config/settings_report.h"
#include "config/start_up.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The command line has no event loop: work handed to the main thread waits in this queue
    // until the main thread drains it.
    TQueueDispatcher mainThread;
    StartUp(RunningExecutablePath(argc > 0 ? argv[0] : nullptr), mainThread);
    std::cout << "Orvessa " << ORVESSA_VERSION << '\n' << DescribeSettings();
    mainThread.RunPending();
    ShutDown(false);
    return 0;
}
