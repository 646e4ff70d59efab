/*
 * Runs a task on a worker thread while a nested event loop keeps the GUI painting. RunInBackground
 * sets the module-wide running flag and installs an InputHold filter on the whole application. It
 * starts the thread and prepares a hidden progress dialog that appears after 200 ms if the work
 * has not finished. It then polls the percentage every 50 ms and waits in the loop until the
 * worker queues quit. Afterwards it joins the thread, restores the cursor, clears the flag and
 * rethrows the worker's exception. Cancel and attempts to close a window both request the same
 * stop_source.
 */
#include "gui/background_work.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>

namespace orvessa {

namespace {

// Work shorter than this is not worth a dialog.
constexpr int kDialogDelayMs = 200;
constexpr int kPollMs = 50;

// Read and written only on the GUI thread; the worker never touches it.
bool running = false;

// Only these event types are swallowed; paint, move and resize events pass, so windows stay live.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

// Holds off the user's input to every window but the progress dialog, and the closing of windows.
class InputHold : public QObject {
public:
    InputHold(std::stop_source& stop) : stop_(stop) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

    QPointer<QWidget> Dialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Events for the dialog or any of its children pass untouched, so its Cancel button works.
        // Before Dialog is set, nothing counts as in the dialog.
        const bool inDialog = widget && Dialog && (widget == Dialog || Dialog->isAncestorOf(widget));
        if (inDialog)
            return false;
        // Closing any other top-level window is refused and turned into a stop request.
        if (event->type() == QEvent::Close && widget && widget->isWindow()) {
            event->ignore();
            stop_.request_stop();
            return true;
        }
        return IsUserInput(event->type());
    }

private:
    std::stop_source& stop_;
};

}  // namespace

bool BackgroundWorkRunning()
{
    return running;
}

void RunInBackground(QWidget* parent, const WorkDisplay& display, std::stop_source& stop,
                     const std::function<void()>& work)
{
    running = true;
    InputHold hold(stop);
    QApplication::setOverrideCursor(Qt::BusyCursor);

    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    // The worker captures locals by reference; they outlive it because join runs before the
    // function returns. failure is written before done is set and read only after join.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
        // Posted to the GUI thread. When the work has already finished before exec, the done check
        // skips the loop instead.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    // A range of 0 to 0 shows a busy indicator until a percentage is known.
    QProgressDialog dialog(display.Label, QStringLiteral("Cancel"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("Working"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.hide();
    hold.Dialog = &dialog;
    // Cancel requests the stop and then removes its button, so it fires once; the work decides
    // when it actually ends.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        stop.request_stop();
        dialog.setLabelText(QStringLiteral("Stopping at the next step..."));
        dialog.setCancelButton(nullptr);
    });
    QTimer::singleShot(kDialogDelayMs, &dialog, [&] {
        if (!done.load())
            dialog.show();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        // With no Percent function, or a negative result, the busy indicator stays. The first
        // percentage switches the dialog to a 0 to 100 bar.
        const int percent = display.Percent ? display.Percent() : -1;
        if (percent >= 0) {
            dialog.setMaximum(100);
            dialog.setValue(percent);
        }
    });
    poll.start(kPollMs);

    if (!done.load())
        loop.exec();
    // The join comes after the loop, so the poll timer and dialog are stopped only once the worker
    // is gone.
    worker.join();
    poll.stop();
    dialog.hide();
    QApplication::restoreOverrideCursor();
    running = false;
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace orvessa
