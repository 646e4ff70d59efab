/*
 * Tests the Logger against a QueueDispatcher that the test drains by hand with RunPending. Calls
 * from the main thread take effect at once, while calls from worker threads are queued and reach
 * the file or the listeners only when the main thread runs the queue. The fixture's clock reads an
 * atomic time_t that the test sets, so the day file and the time stamps are fixed.
 */
#include "config/logger.h"
#include "config/dispatcher.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orvessa {

namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

namespace {

// tm_isdst -1 lets mktime decide whether daylight saving applies, so the result is the given
// wall-clock time in the local zone.
SystemClock::time_point LocalMoment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return SystemClock::from_time_t(std::mktime(&t));
}

std::vector<std::string> Lines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        // A failure is recorded but the line is still kept, so the caller's comparisons still run.
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A logger created on the test's (main) thread, writing into a temporary log folder, with a
// clock the test sets.
class LoggerTest : public ::testing::Test {
protected:
    void SetNow(SystemClock::time_point t) { now_.store(SystemClock::to_time_t(t)); }
    fs::path DayFile() const { return fs::path(log.LogFileName(SystemClock::from_time_t(now_.load()))); }

    TempDir dir;
    QueueDispatcher dispatcher;
    // Atomic because worker threads call the clock while the test may set it; a time_t holds whole
    // seconds only.
    std::atomic<std::time_t> now_{SystemClock::to_time_t(LocalMoment(2024, 1, 15, 12, 0, 0))};
    // Built after dir, dispatcher and now_, which it uses.
    Logger log{dispatcher, (dir / "log").string() + "/", [this] { return SystemClock::from_time_t(now_.load()); }};
};

}  // namespace

TEST_F(LoggerTest, LinesFromWorkersKeepTheirOrderAndReachFileAndListenerOnTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    bool offMain = false;
    log.OnLog = [&](const std::string& line) {
        offMain |= std::this_thread::get_id() != mainThread;
        seen.push_back(line);
    };

    log.Log("main 1", true);
    EXPECT_EQ(Lines(DayFile()), std::vector<std::string>{"main 1"});  // the main thread writes at once

    constexpr int kWorkers = 4, kLines = 200;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([this, w] {
            for (int i = 0; i < kLines; ++i) {
                char line[32];
                std::snprintf(line, sizeof line, "w%d %d", w, i);
                log.Log(line, true);
            }
        });
    for (auto& t : workers)
        t.join();
    // After the joins the worker lines are still queued, so only the first main line is on disk.
    EXPECT_EQ(Lines(DayFile()).size(), 1u);  // nothing written off the main thread
    log.Log("main 2", true);
    // main 2 was written at once, so it lands ahead of every queued worker line.
    dispatcher.RunPending();

    const std::vector<std::string> lines = Lines(DayFile());
    ASSERT_EQ(lines.size(), 2u + kWorkers * kLines);
    EXPECT_EQ(lines[0], "main 1");
    EXPECT_EQ(lines[1], "main 2");
    std::vector<int> next(kWorkers, 0);
    // Workers interleave freely, so only each worker's own numbering is checked: next[w] is the
    // number its next line must carry.
    for (size_t i = 2; i < lines.size(); ++i) {
        int w = 0, n = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "w%d %d", &w, &n), 2) << lines[i];
        EXPECT_EQ(n, next[w]++) << "worker " << w << " out of order";
    }
    // The listener saw exactly the file's lines, in the same order.
    EXPECT_EQ(seen, lines);
    EXPECT_FALSE(offMain);
}

TEST_F(LoggerTest, ProgressAndStatusFromWorkersCollapseToTheLastValue)
{
    std::vector<int> progress;
    std::vector<std::string> status;
    std::thread([this] {
        log.Progress(10);
        log.Status("ignored: no listener yet");
    }).join();
    // With no listener set, progress and status from a worker queue no hand-over.
    EXPECT_EQ(dispatcher.Pending(), 0u);  // nothing set, nothing handed over

    log.OnProgress = [&](int32_t p) { progress.push_back(p); };
    log.OnStatus = [&](const std::string& s) { status.push_back(s); };
    std::thread([this] {
        log.Progress(10);
        log.Progress(20);
        log.Status("reading");
        log.Status("fitting");
    }).join();
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(status.empty());
    dispatcher.RunPending();
    // Each of the two queued progress and status calls delivers the latest value when run, so each
    // listener gets it twice.
    EXPECT_EQ(progress, (std::vector<int>{20, 20}));
    EXPECT_EQ(status, (std::vector<std::string>{"fitting", "fitting"}));

    // On the main thread the listeners run at once; their errors are swallowed.
    log.Progress(30);
    log.Status("done");
    EXPECT_EQ(progress.back(), 30);
    EXPECT_EQ(status.back(), "done");
    log.OnProgress = [](int32_t) { throw std::runtime_error("broken"); };
    log.OnStatus = [](const std::string&) { throw std::runtime_error("broken"); };
    EXPECT_NO_THROW(log.Progress(40));
    EXPECT_NO_THROW(log.Status("x"));
    std::thread([this] {
        log.Progress(50);
        log.Status("y");
    }).join();
    // Throwing listeners must not escape the queued hand-over either.
    EXPECT_NO_THROW(dispatcher.RunPending());
}

TEST_F(LoggerTest, LineQueuedBeforeMidnightGoesToTheNewDaysFile)
{
    // The line is logged one second before midnight and handed over one second after it.
    SetNow(LocalMoment(2024, 1, 31, 23, 59, 59));
    const fs::path oldDay = DayFile();
    std::thread([this] { log.Log("late"); }).join();
    SetNow(LocalMoment(2024, 2, 1, 0, 0, 1));
    dispatcher.RunPending();

    EXPECT_EQ(oldDay.filename(), "20240131.log");
    // The day's file is chosen when the line is written, so the old day's file is never created,
    // while the stamp keeps the moment of logging.
    EXPECT_FALSE(fs::exists(oldDay));
    ASSERT_EQ(DayFile().filename(), "20240201.log");
    const auto lines = Lines(DayFile());
    ASSERT_EQ(lines.size(), 1u);
    // Stamped with the moment of logging, in the user's date and time format.
    const std::tm stamp = [] {
        const std::time_t t = SystemClock::to_time_t(LocalMoment(2024, 1, 31, 23, 59, 59));
        std::tm local{};
        ::localtime_r(&t, &local);
        return local;
    }();
    char expected[128];
    std::strftime(expected, sizeof expected, "%x %X late", &stamp);
    EXPECT_EQ(lines[0], expected);
}

TEST_F(LoggerTest, FileOfTheDayIsExtendedAndFailuresAreShown)
{
    fs::create_directories(dir / "log");
    // An existing file for the day is appended to, not replaced.
    WriteFile(DayFile(), "earlier\r\n");
    log.Log("now", true);
    EXPECT_EQ(ReadFile(DayFile()), "earlier\r\nnow\r\n");

    MessageCollector messages;
    log.OnFailure = messages.Sink();
    // A listener that fails: the caller sees nothing, the line still reaches the file.
    log.OnLog = [](const std::string& line) {
        if (line.starts_with("bad"))
            throw std::runtime_error("listener failed");
    };
    log.Log("bad main", true);
    // The throwing listener on the main thread gives one failure message, and the line still
    // reaches the file.
    EXPECT_EQ(messages.messages, std::vector<std::string>{"Syslog Error!"});
    std::thread([this] {
        log.Log("a", true);
        log.Log("bad worker", true);
        log.Log("b", true);
    }).join();
    dispatcher.RunPending();
    dispatcher.RunPending();
    EXPECT_EQ(Lines(DayFile()), (std::vector<std::string>{"earlier", "now", "bad main", "a", "bad worker", "b"}));
    // Failures of the listener during queued hand-overs add no further message.
    EXPECT_EQ(messages.messages.size(), 1u);

    // The log folder cannot be created: the line is lost and the message tells why.
    messages.messages.clear();
    // The parent of this log folder does not exist.
    Logger broken(dispatcher, (dir / "missing" / "log").string() + "/");
    broken.OnFailure = messages.Sink();
    broken.Log("lost", true);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].starts_with("Cannot open LOG FILE! ")) << messages.messages[0];
    EXPECT_NE(messages.messages[0].find("missing/log"), std::string::npos) << messages.messages[0];
}

TEST(Logger, LinesStillQueuedAtExitAreWrittenWithoutListeners)
{
    TempDir dir;
    QueueDispatcher dispatcher;
    // Held by unique_ptr so it can be destroyed while its line is still queued.
    auto log = std::make_unique<Logger>(dispatcher, dir.path().string() + "/");
    int listenerCalls = 0;
    log->OnLog = [&](const std::string&) { ++listenerCalls; };
    std::thread([&] { log->Log("last words", true); }).join();
    // Taken before reset, because the logger is needed to build the name.
    const std::string file = log->LogFileName(SystemClock::now());
    log.reset();
    EXPECT_EQ(dispatcher.RunPending(), 1u);  // the hand-over finds the logger gone and does nothing
    EXPECT_EQ(listenerCalls, 0);
    // The hand-over did nothing, so the line was written when the logger was destroyed, and the
    // listener was never called.
    EXPECT_EQ(ReadFile(file), "last words\r\n");
}

}  // namespace orvessa
