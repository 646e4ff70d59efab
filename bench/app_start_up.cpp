// bench_app_start_up [--rounds R]: the desktop application's start-up, from the program's start to
// its main window shown with the line database loaded (Qt's offscreen platform, fresh settings
// without the update check). The program runs itself R times as a child that starts the
// application as its main() does and quits when the main window is first exposed; it prints the
// median and the least CPU time (user + system) and wall time of the children.
#include "base/memory_reuse.h"
#include "gui/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWindow>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool quitWhenShown = false;

// Quits the application once a top-level window is exposed, after the events already queued.
class QuitWhenExposed : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && qobject_cast<QWindow*>(watched) != nullptr) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }
};

void InstallQuitWhenShown()
{
    if (quitWhenShown)
        qApp->installEventFilter(new QuitWhenExposed);
}
Q_COREAPP_STARTUP_FUNCTION(InstallQuitWhenShown)

struct Usage {
    double CpuMs = 0;
    double WallMs = 0;
    int Status = -1;
};

double Ms(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

Usage RunChild(const std::string& self, const fs::path& configHome)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (std::FILE* null = std::freopen("/dev/null", "w", stderr); null == nullptr)
            _exit(127);
        execl(self.c_str(), self.c_str(), "--child", static_cast<char*>(nullptr));
        _exit(127);
    }
    Usage u;
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    u.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    u.CpuMs = Ms(r.ru_utime) + Ms(r.ru_stime);
    u.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return u;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::string(argv[1]) == "--child") {
        quitWhenShown = true;
        orvessa::KeepFreedMemoryForReuse();
        return orvessa::RunOrvessa(1, argv);
    }
    int rounds = 15;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));

    // Fresh settings of the program's name, with the update check off.
    const fs::path home = fs::temp_directory_path() / ("orvessa-app-start-up-" + std::to_string(getpid()));
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string name = fs::path(self).stem().string();
    fs::create_directories(home / name);
    std::ofstream(home / name / (name + ".ini")) << "[Main]\nCheckForUpdates=0\n";

    std::vector<double> cpu, wall;
    RunChild(self, home);  // the first run fills the disk cache
    for (int r = 0; r < rounds; ++r) {
        const Usage u = RunChild(self, home);
        if (u.Status != 0) {
            std::fprintf(stderr, "the application's start-up failed (status %d)\n", u.Status);
            fs::remove_all(home);
            return 1;
        }
        cpu.push_back(u.CpuMs);
        wall.push_back(u.WallMs);
    }
    fs::remove_all(home);
    std::printf("Application start-up to the main window shown (%d runs, offscreen platform):\n", rounds);
    std::printf("  CPU  median %6.1f ms, least %6.1f ms\n", Median(cpu), *std::min_element(cpu.begin(), cpu.end()));
    std::printf("  wall median %6.1f ms, least %6.1f ms\n", Median(wall), *std::min_element(wall.begin(), wall.end()));
    return 0;
}
