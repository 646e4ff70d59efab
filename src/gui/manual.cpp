#include "gui/manual.h"

#include "config/settings_location.h"
#include "gui/guarded.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <string>

namespace orvessa {

namespace {

// The manual folder: the installed one under the shared documents, else the one built two folder
// levels above the executable; empty when neither holds a front page.
std::string FindManualRoot(const AppPaths& paths, const std::string& appName)
{
    const std::string candidates[] = {paths.SharedDocumentsFolder + appName + "/Manual/",
                                      paths.ExeFolder + "../../manual/site/"};
    for (const std::string& root : candidates)
        if (QFileInfo::exists(QString::fromStdString(root + "index.html")))
            return root;
    return {};
}

}  // namespace

void ShowManual(QWidget* parent, const AppPaths& paths)
{
    const std::string appName = "Orvessa";
    const std::string root = FindManualRoot(paths, appName);
    if (root.empty()) {
        ShowInformation(parent, QString::fromStdString("The user manual was not found. It is installed in\r\n" +
                                                       paths.SharedDocumentsFolder + appName + "/Manual"));
        return;
    }
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString(root + "index.html")).absoluteFilePath()));
}

}  // namespace orvessa
