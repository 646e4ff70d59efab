/*
 * Sets up what every GUI test shares: the error, information and warning boxes are redirected into
 * the fixture's vectors, and a session view model is built on first use over the test's own
 * settings file and the built line files. TearDown drops the model before it removes the
 * collectors.
 */
#include "gui_fixture.h"

#include "config/ini_file.h"
#include "config/settings_io.h"
#include "gui/guarded.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

namespace orvessa {

std::string LineFiles()
{
    // The result ends with a slash, as in <bin>/elements/.
    return (BinDir() / "elements").string() + "/";
}

void GuiTest::SetUp()
{
    // Made by the test program's main before any test runs.
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    SetErrorDisplay([this](QWidget*, const QString& text) { errors.push_back(text); });
    SetInformationDisplay([this](QWidget*, const QString& text) { messages.push_back(text.toStdString()); });
    SetWarningDisplay([this](QWidget*, const QString& text) { warnings.push_back(text); });
}

void GuiTest::TearDown()
{
    // Destroyed before the displays are reset, so anything it reports on the way out is still
    // collected.
    model_.reset();
    SetErrorDisplay(nullptr);
    SetInformationDisplay(nullptr);
    SetWarningDisplay(nullptr);
}

std::string GuiTest::IniText() const
{
    return ReadFile(IniPath());
}

SessionViewModel& GuiTest::Model()
{
    // Later calls return the same model; ini_ and stored_ are handed to it by pointer and
    // reference, so they stay until the fixture itself is destroyed.
    if (!model_) {
        ini_ = std::make_unique<IniFile>(IniPath());
        stored_ = std::make_unique<WindowSettings>(ini_.get());
        SessionConfig config;
        config.StartSettings = ReadSettings(*ini_);
        config.LineFileFolder = LineFiles();
        config.ElementStates = ini_.get();
        model_ = std::make_unique<SessionViewModel>(config, *stored_);
    }
    return *model_;
}

QImage Screenshot(QWidget* w, const QString& name)
{
    w->show();
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    const QString folder = QString::fromUtf8(ORVESSA_BIN_DIR) + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

}  // namespace orvessa
