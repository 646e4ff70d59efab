#pragma once
#include "config/ini_file.h"
#include "gui/session_view_model.h"
#include "gui/window_settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QImage;
class QWidget;

namespace orvessa {

class IniFile;

// The folder of the built line files, as a session reads them.
std::string LineFiles();

// Every GUI test runs in the one offscreen application with a fresh settings file of its own and
// the texts of message and error boxes collected instead of shown.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string IniPath() const { return (dir / "Orvessa.ini").string(); }
    std::string IniText() const;
    // A session over the built line files and this test's settings file, without windows; made on
    // first use.
    SessionViewModel& Model();

    TempDir dir;
    std::vector<std::string> messages;
    std::vector<QString> errors;
    std::vector<QString> warnings;

private:
    std::unique_ptr<IniFile> ini_;
    std::unique_ptr<WindowSettings> stored_;
    std::unique_ptr<SessionViewModel> model_;
};

// Renders a window as it would appear and saves it to the screenshots folder of the build
// (bin/../screenshots/<name>.png); returns the picture.
QImage Screenshot(QWidget* w, const QString& name);

}  // namespace orvessa
