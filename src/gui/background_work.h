#pragma once
#include <QString>

#include <functional>
#include <stop_token>

class QWidget;

namespace orvessa {

// How work that may take long is shown while it runs: the label of its progress dialog and, when
// known, how far it is (0 to 100; below 0: unknown).
struct WorkDisplay {
    QString Label;
    std::function<int()> Percent;
};

// Runs `work` on a thread of its own and returns when it has ended, rethrowing what it threw.
// Meanwhile the windows stay live (they repaint, move and resize) under a busy cursor, and after
// 200 ms a progress dialog over `parent` offers Cancel, which requests `stop`. The user's input to
// every other window is held off until the work ends, and a window closed meanwhile stays open
// and requests the stop, so that nothing else reaches what the work changes.
void RunInBackground(QWidget* parent, const WorkDisplay& display, std::stop_source& stop,
                     const std::function<void()>& work);

// Whether background work is running now.
bool BackgroundWorkRunning();

}  // namespace orvessa
