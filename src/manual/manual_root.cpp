/*
 * Finds the installed user manual by trying fixed candidate folders built from AppPaths, and names
 * the expected folder when none is found.
 */
#include "manual/manual_root.h"

#include "config/settings_location.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace orvessa {

std::string ManualHome(const AppPaths& paths, const std::string& appName)
{
    // Joined without a separator, so SharedDocumentsFolder must already end in one.
    return paths.SharedDocumentsFolder + appName + "/Manual";
}

std::string FindManualRoot(const AppPaths& paths, const std::string& appName)
{
    // A folder the platform could not report names no candidate (it would be taken from the
    // working folder).
    std::vector<std::string> candidates;
    if (!paths.SharedDocumentsFolder.empty())
        candidates.push_back(ManualHome(paths, appName) + "/");
    if (!paths.ExeFolder.empty()) {
        candidates.push_back(paths.ExeFolder + "../share/orvessa/manual/");
        candidates.push_back(paths.ExeFolder + "../../manual/site/");
    }
    for (const std::string& root : candidates) {
        std::error_code error;
        // The error_code overload makes an unreadable candidate count as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(root + "index.html", error))
            return std::filesystem::path(root).lexically_normal().string();
    }
    return {};
}

std::string ManualMissingMessage(const AppPaths& paths, const std::string& appName)
{
    return "The user manual was not found. It is installed in\r\n" + ManualHome(paths, appName);
}

}  // namespace orvessa
