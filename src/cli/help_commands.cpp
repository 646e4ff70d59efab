/*
 * Runs the manual and check-update commands. RunManual finds the manual folder, blocks SIGINT and
 * SIGTERM, starts the manual server and then waits in sigwait for one of them. RunCheckUpdate
 * queries the update server through FetchAddress and turns the offer into output and an exit
 * status.
 */
#include "cli/help_commands.h"

#include "config/settings_location.h"
#include "manual/manual_root.h"
#include "manual/manual_server.h"
#include "update/http_fetch.h"
#include "update/update_check.h"
#include "update/update_settings.h"

#include <csignal>
#include <filesystem>
#include <ostream>
#include <pthread.h>

namespace orvessa {

namespace {

// The name the desktop application's manual is installed under.
constexpr const char* kAppName = "Orvessa";

// Removes every '\r', so text with CRLF line ends prints with plain newlines.
std::string WithoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

}  // namespace

int RunManual(const ManualOptions& o, const std::string& exePath, std::ostream& out, std::ostream& err)
{
    // The paths are computed for a file named orvessa in the executable's own folder.
    const AppPaths paths = ComputeAppPaths((std::filesystem::path(exePath).parent_path() / "orvessa").string());
    const std::string root = o.Folder.empty() ? FindManualRoot(paths, kAppName) : o.Folder;
    if (root.empty()) {
        err << WithoutCarriageReturns(ManualMissingMessage(paths, kAppName)) << '\n';
        return 1;
    }
    // The server's threads inherit the blocked signals, so only sigwait below receives them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    if (!StartManualServer(root)) {
        err << "orvessa-cli: cannot serve " << root << " (is there an index.html?)\n";
        return 1;
    }
    out << ManualServerURL("index.html") << std::endl;
    err << "Serving the manual in " << root << " until interrupted (Ctrl+C)." << std::endl;
    int signal = 0;
    // Waits for SIGINT or SIGTERM, then returns 0.
    sigwait(&stop, &signal);
    return 0;
}

int RunCheckUpdate(const CheckUpdateOptions& o, const IniFile* settingsFile, std::ostream& out, std::ostream& err)
{
    UpdateRequest request;
    request.BaseURL = o.Server.empty() ? UpdateServerOf(settingsFile) : o.Server;
    // Trailing slashes are stripped, so a base ending in "/" and one ending in "//" give the same
    // BaseURL.
    while (request.BaseURL.ends_with('/'))
        request.BaseURL.pop_back();
    try {
        const UpdateOffer offer = CheckForUpdates(request, [](const std::string& url) { return FetchAddress(url); });
        // Each version format error the check counted prints one line, and the check still goes on
        // to report its offer.
        for (int i = 0; i < offer.VersionFormatErrors; ++i)
            err << "Version Format Error\n";
        if (!offer.Available()) {
            out << "No new updates\n";
            return kNoNewUpdates;
        }
        out << "New version " << offer.NewFile << " is available\n" << offer.DownloadURL << '\n';
        if (!offer.NotesURL.empty()) {
            const std::string notes = WithoutCarriageReturns(offer.ReleaseNotes);
            // Adds a final newline only when the notes lack one.
            out << "\nRelease Notes\n" << notes << (notes.ends_with('\n') ? "" : "\n");
        }
        return 0;
    } catch (const std::exception& e) {
        err << "orvessa-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace orvessa
