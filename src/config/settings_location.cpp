/*
 * Works out where the program keeps its files on a POSIX system and opens the user's settings
 * file. The per-user and shared folders come from the XDG environment variables, then the home
 * folder. ComputeAppPaths derives every path from the executable's path and these folders.
 * OpenSettingsFile then migrates the predecessor's file, creates AppDataFolder, seeds IniPath from
 * ExeIniPath on first use, and opens it. ReadOnlySettingsPath predicts which file that sequence
 * would read, without changing anything on disk.
 */
#include "config/settings_location.h"

#include "config/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == kSeparator;
}

// The loop keeps at least one character, so "/" stays "/" while "/a//" becomes "/a".
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == kSeparator)
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    // A relative or empty $HOME is skipped rather than resolved against the working folder.
    const std::string home = Environment("HOME");
    if (IsAbsolute(home))
        return home;
    // getpwuid_r needs caller-owned storage for the entry's strings. A failure, such as a buffer
    // too small, gives the empty result with no retry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir ? found->pw_dir : ""))
        return found->pw_dir;
    return {};
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string UserConfigFolder()
{
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (IsAbsolute(config))
        return WithoutTrailingSeparators(config);
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return WithoutTrailingSeparators(home) + kSeparator + ".config";
}

std::string SharedDataFolder()
{
    const std::string dirs = Environment("XDG_DATA_DIRS");
    size_t start = 0;
    // The test uses <= so that a trailing empty entry and an empty variable are each visited once.
    // For "share:/opt/data/", "share" is skipped as relative and "/opt/data/" is returned.
    while (start <= dirs.size()) {
        const size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, colon - start);
        if (IsAbsolute(dir))
            return WithoutTrailingSeparators(dir) + kSeparator;
        start = colon + 1;
    }
    return "/usr/local/share/";
}

AppPaths ComputeAppPaths(const std::string& exePath)
{
    const fs::path exe(exePath);
    AppPaths p;
    p.AppName = exe.stem().string();
    p.ExeFolder = exe.parent_path().string();
    // The separator is appended only when it is missing, so a parent of "/" stays "/".
    if (p.ExeFolder.empty() || p.ExeFolder.back() != kSeparator)
        p.ExeFolder += kSeparator;
    p.HomePath = UserConfigFolder();
    p.SharedDocumentsFolder = SharedDataFolder();
    // With HomePath empty, these derived paths start at the root. OpenSettingsFile and
    // MigrateOldSettings test HomePath before using them.
    p.AppDataFolder = p.HomePath + kSeparator + p.AppName + kSeparator;
    p.LogFolder = p.AppDataFolder + "log" + kSeparator;
    p.IniPath = p.AppDataFolder + p.AppName + ".ini";
    // replace_extension swaps only the last extension: "/opt/app/orvessa.bin" gives
    // "/opt/app/orvessa.ini". A name without an extension gains ".ini".
    p.ExeIniPath = fs::path(exe).replace_extension(".ini").string();
    return p;
}

std::string ReadOnlySettingsPath(const std::string& applicationPath)
{
    const AppPaths paths = ComputeAppPaths(applicationPath);
    const auto isFile = [](const std::string& path) {
        std::error_code ec;
        return !path.empty() && fs::is_regular_file(path, ec);
    };
    const std::string predecessor =
        paths.HomePath.empty() ? "" : (fs::path(paths.HomePath) / "morv" / "morv.ini").string();
    // This follows OpenSettingsFile's order. Migration runs first and would move the predecessor's
    // file to IniPath, so that file wins over the ExeIniPath seed.
    if (!isFile(paths.IniPath) && isFile(predecessor))
        return predecessor;
    if (!isFile(paths.IniPath) && isFile(paths.ExeIniPath))
        return paths.ExeIniPath;
    return paths.IniPath;
}

void MigrateOldSettings(const AppPaths& paths)
{
    if (!EqualsIgnoringCase(paths.AppName, "Orvessa") || paths.HomePath.empty())
        return;
    // The new place is IniPath itself: on a file system that tells letter case apart, a folder
    // spelled "Orvessa" would not be the one the program reads when the executable is "orvessa".
    const fs::path oldFolder = fs::path(paths.HomePath) / "morv";
    const fs::path oldFile = oldFolder / "morv.ini";
    const fs::path newFile(paths.IniPath);
    std::error_code ec;
    // An error while testing either path stops the migration, as does an existing IniPath, so a
    // user file already there is not replaced.
    if (fs::exists(newFile, ec) || ec || !fs::exists(oldFile, ec) || ec)
        return;
    // The target folder must exist before rename can put the file into it.
    fs::create_directories(newFile.parent_path(), ec);
    if (ec)
        return;
    fs::rename(oldFile, newFile, ec);
    if (ec)
        return;
    fs::remove(oldFolder, ec);  // fails, as wanted, while the folder holds anything else
}

std::unique_ptr<IniFile> OpenSettingsFile(const AppPaths& paths)
{
    MigrateOldSettings(paths);
    try {
        // The throw sends an unknown settings folder down the same fallback as a failed folder
        // creation or copy.
        if (paths.HomePath.empty())
            throw fs::filesystem_error("no folder for the user's settings",
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        // Unlike the roaming folder of other systems, the configuration folder may not exist yet
        // on a fresh account; it is created with the program's own folder.
        fs::create_directories(paths.AppDataFolder);
        // The seed copy is made only while the user has no file yet. After that, changes to
        // ExeIniPath no longer reach IniPath.
        if (!fs::exists(paths.IniPath) && fs::exists(paths.ExeIniPath))
            fs::copy_file(paths.ExeIniPath, paths.IniPath, fs::copy_options::none);
        return std::make_unique<IniFile>(paths.IniPath);
    } catch (...) {
        // Any exception lands here, and the returned object reads ExeIniPath, so start-up still
        // gets a settings file.
        return std::make_unique<IniFile>(paths.ExeIniPath);
    }
}

}  // namespace orvessa
