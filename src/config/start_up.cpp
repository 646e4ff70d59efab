#include "config/start_up.h"

#include "config/settings_file.h"
#include "config/syslog.h"
#include "base/messages.h"
#include "base/number_format.h"
#include "config/settings.h"

#include <clocale>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

std::string RunningExecutablePath(const char* argv0)
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute())
        return self.string();
    const fs::path given(argv0 ? argv0 : "");
    const fs::path absolute = fs::absolute(given, ec);
    return ec ? given.string() : absolute.lexically_normal().string();
}

void StartUp(const std::string& exePath, MainThreadDispatcher& dispatcher)
{
    std::setlocale(LC_ALL, "");
    LoadUserNumberFormat();
    std::setlocale(LC_NUMERIC, "C");
    OpenSettings(exePath);
    LoadOptions();
    CreateSyslog(dispatcher);
}

void ShutDown(bool saveOptions)
{
    FreeSyslog();
    if (saveOptions) {
        try {
            SaveOptions();
        } catch (const std::exception& e) {
            ShowMessage(e.what());
        }
    }
    CloseSettings();
}
