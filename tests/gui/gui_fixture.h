#pragma once
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

class QImage;
class QWidget;

// Every GUI test runs in the one offscreen application with a fresh settings file of its own, the
// settings record at its defaults, and the texts of messages and error boxes collected instead of
// shown.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string IniText() const;

    TempDir dir;
    MessageCollector messages;
    std::vector<QString> errors;
};

// Renders a window as it would appear and saves it to the screenshots folder of the build
// (bin/../screenshots/<name>.png); returns the picture.
QImage Screenshot(QWidget* w, const QString& name);
