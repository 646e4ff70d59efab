#include "gui_fixture.h"

#include "config/ini_file.h"
#include "config/settings_file.h"
#include "config/settings.h"
#include "gui/guarded.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <memory>

namespace {

QApplication& App()
{
    // Made by the test program's main before any test runs.
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace

void GuiTest::SetUp()
{
    App();
    SetSettingsFile(std::make_unique<IniFile>((dir / "Orvessa.ini").string()));
    Options = Settings{};
    Options.UpdateStep();
    DefaultOptions = Settings{};
    SetErrorDisplay([this](QWidget*, const QString& text) { errors.push_back(text); });
}

void GuiTest::TearDown()
{
    SetErrorDisplay(nullptr);
    SetSettingsFile(nullptr);
}

std::string GuiTest::IniText() const
{
    return ReadFile(dir / "Orvessa.ini");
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
