#include "elements/element.h"

#include "config/settings_file.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {
std::mutex folderMutex;
std::string folderOverride;

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The folder of the running executable: the fixed path of the settings start-up, or the process's
// own link before (and without) that start-up, as in tests and tools.
std::string ProgramFolder()
{
    if (!ExeFolder.empty())
        return WithSeparator(ExeFolder);
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return WithSeparator(exe.parent_path().string());
}
}  // namespace

std::string LineFileFolder()
{
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!folderOverride.empty())
            return folderOverride;
    }
    return ProgramFolder() + "elements/";
}

void SetLineFileFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(folderMutex);
    folderOverride = WithSeparator(folder);
}
