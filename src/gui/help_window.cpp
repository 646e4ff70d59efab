#include "gui/help_window.h"

#include "base/file_names.h"
#include "gui/help_view_module.h"
#include "gui/manual.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace orvessa {

namespace {

bool webViewFailed = false;

void MarkWebViewFailed()
{
    SetWebViewFailed(true);
}

// The module's entry, loaded on first use; null when it cannot be loaded (then it is not tried
// again).
HelpViewEntry LoadHelpView()
{
    static HelpViewEntry entry = [] {
        const std::string path =
            ProgramModulePath(QCoreApplication::applicationFilePath().toStdString(), kHelpViewModuleName);
        // Never unloaded: the browser's threads run the module's code until the program ends.
        QLibrary module(QString::fromStdString(path));
        return module.load() ? reinterpret_cast<HelpViewEntry>(module.resolve(kHelpViewEntryName)) : nullptr;
    }();
    return entry;
}

}  // namespace

bool WebViewFailed()
{
    return webViewFailed;
}

void SetWebViewFailed(bool failed)
{
    webViewFailed = failed;
}

void PrepareEmbeddedBrowser()
{
#ifdef ORVESSA_HAVE_WEBENGINE
    // Set before the application object exists, as a browser loaded later needs.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (::geteuid() == 0 && !flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    std::error_code error;
    if (!std::filesystem::exists("/dev/dri", error) && !flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
#endif
}

bool EmbeddedBrowserAvailable()
{
#ifdef ORVESSA_HAVE_WEBENGINE
    // Platforms without a screen cannot show the browser's pages.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
#else
    return false;
#endif
}

bool ShowInHelpWindow(const QString& url, const QString& title)
{
    const HelpViewEntry show = LoadHelpView();
    const bool shown = show != nullptr && show(HelpViewHost{&OpenInShell, &MarkWebViewFailed}, url, title);
    if (!shown)
        SetWebViewFailed(true);
    return shown;
}

}  // namespace orvessa
