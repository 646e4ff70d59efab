/*
 * Opens the user manual. It finds the manual's root folder and serves it through the local manual
 * server when that starts, or else uses a local file address. It shows the manual in the help
 * window, or hands it to the desktop when that window cannot be used. A replaceable opener, held
 * in one function-local static, decides what the desktop hand-off does.
 */
#include "gui/manual.h"

#include "config/settings_location.h"
#include "gui/guarded.h"
#include "gui/help_window.h"
#include "manual/manual_root.h"
#include "manual/manual_server.h"

#include <QDesktopServices>
#include <QUrl>

#include <string>
#include <utility>

namespace orvessa {

namespace {

ShellOpener& Opener()
{
    // Built on first use and empty until SetShellOpener stores one, so OpenInShell falls back to
    // QDesktopServices.
    static ShellOpener opener;
    return opener;
}

}  // namespace

ShellOpener SetShellOpener(ShellOpener opener)
{
    // std::exchange stores the new opener and returns the old one, so a caller can put it back
    // later.
    return std::exchange(Opener(), std::move(opener));
}

void OpenInShell(const QString& address)
{
    if (address.isEmpty())
        return;
    if (Opener())
        Opener()(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

bool ShowHelpURL(const QString& url, const QString& title)
{
    // Any one of the three checks failing returns false, which leaves the caller to open the
    // address some other way.
    if (WebViewFailed() || url.isEmpty() || !EmbeddedBrowserAvailable())
        return false;
    return ShowInHelpWindow(url, title);
}

void ShowManual(QWidget* parent, const AppPaths& paths)
{
    const std::string appName = "Orvessa";
    const std::string root = FindManualRoot(paths, appName);
    if (root.empty()) {
        ShowInformation(parent, QString::fromStdString(ManualMissingMessage(paths, appName)));
        return;
    }
    // When the server is running, the manual is read through its address; otherwise the front page
    // is opened straight from the folder as a file URL.
    const QString address = StartManualServer(root)
                                ? QString::fromStdString(ManualServerURL("index.html"))
                                : QUrl::fromLocalFile(QString::fromStdString(root + "index.html")).toString();
    if (!ShowHelpURL(address, QStringLiteral("Orvessa User Manual")))
        OpenInShell(address);
}

}  // namespace orvessa
