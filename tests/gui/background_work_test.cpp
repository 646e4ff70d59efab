/*
 * RunInBackground runs its work on another thread, and single-shot timers act while the call
 * waits. One timer clicks another window, and a later one inspects the progress dialog and presses
 * its cancel button. The test then confirms that the click was held back and that the dialog
 * showed the given label and percent. It also confirms that the stop source ended the work with
 * Cancelled, and that the cursor, the dialog and the running flag were reset. A second case closes
 * the window mid-run, then lets quick work throw an error that must reach the caller.
 */
#include "gui/background_work.h"
#include "base/errors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <stop_token>
#include <thread>

namespace orvessa {

namespace {

// Work that runs until it is asked to stop.
void UntilStopped(const std::stop_source& stop)
{
    // Polls every 5 ms and throws Cancelled once stop is requested, as long work that honours a
    // stop request would.
    while (!stop.stop_requested())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    throw Cancelled();
}

// Returns the first visible progress dialog among the top-level windows, or nullptr.
QProgressDialog* ShownProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(BackgroundWorkTest, TheWindowsStayLiveTheirInputWaitsAndCancelStopsTheWork)
{
    QPushButton other(QStringLiteral("Other"));
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });

    std::stop_source stop;
    bool dialogShown = false;
    int percentShown = -1;
    // At 50 ms, a click on the other window that must not arrive while the work runs, since clicks
    // stays 0.
    QTimer::singleShot(50, [&] { QTest::mouseClick(&other, Qt::LeftButton); });
    QTimer::singleShot(400, [&] {
        QProgressDialog* dialog = ShownProgressDialog();
        dialogShown = dialog != nullptr;
        // Without a dialog, the timer stops the work itself so the wait cannot hang, and
        // dialogShown reports the failure.
        if (!dialog) {
            stop.request_stop();
            return;
        }
        percentShown = dialog->value();
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Opening run.sif..."));
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The progress callback returns 40, which the dialog must show.
    EXPECT_THROW(RunInBackground(&other, {QStringLiteral("Opening run.sif..."), [] { return 40; }}, stop,
                                 [&] { UntilStopped(stop); }),
                 Cancelled);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(percentShown, 40);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(BackgroundWorkRunning());
    EXPECT_EQ(ShownProgressDialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Afterwards the input reaches the windows again.
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// Closing the window while work runs cancels the work through the stop source, yet the window
// stays open.
TEST(BackgroundWorkTest, ClosingAWindowMeanwhileStopsTheWorkAndKeepsTheWindow)
{
    QPushButton window(QStringLiteral("Window"));
    window.show();
    std::stop_source stop;
    QTimer::singleShot(50, [&] { window.close(); });
    EXPECT_THROW(RunInBackground(&window, {QStringLiteral("Analysing..."), {}}, stop, [&] { UntilStopped(stop); }),
                 Cancelled);
    EXPECT_TRUE(window.isVisible());

    // Quick work shows no dialog and hands its error on.
    std::stop_source none;
    EXPECT_THROW(RunInBackground(&window, {QStringLiteral("Analysing..."), {}}, none,
                                 [] { throw FileError("run.sif: cut short"); }),
                 FileError);
    // With no work running, closing takes effect again.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace

}  // namespace orvessa
