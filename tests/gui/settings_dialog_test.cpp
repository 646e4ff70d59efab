#include "gui_fixture.h"

#include "base/number_format.h"
#include "config/settings.h"
#include "gui/settings_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SettingsDialogTest : public GuiTest {
protected:
    SettingsDialog dialog;
    int applied = 0;

    void SetUp() override
    {
        GuiTest::SetUp();
        dialog.OnApply = [this](QObject*) { ++applied; };
        dialog.Execute();
    }
};

TEST_F(SettingsDialogTest, ShowsTheSettingsRecordInTheUsersFormat)
{
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(dialog.EMinWL->text(), "214.661");
    EXPECT_EQ(dialog.EMaxWL->text(), "631.357");
    EXPECT_EQ(dialog.EMergeShift->text(), "0.18");
    EXPECT_EQ(dialog.ETotalShift->text(), "0");
    EXPECT_EQ(dialog.ESpectrumDim->text(), "8000");
    EXPECT_EQ(dialog.ESigma->text(), "0.075");
    EXPECT_EQ(dialog.EAccuracy->text(), "3");
    EXPECT_EQ(dialog.SpectrType->currentText(), "Intensity");
    EXPECT_EQ(dialog.EMergeShift->toolTip(), "Inter spectrometers shift. Is applied to the second spectra ");

    const NumberFormat saved = UserNumberFormat();
    UserNumberFormat().DecimalSeparator = ',';
    dialog.Execute();
    EXPECT_EQ(dialog.EMinWL->text(), "214,661");
    dialog.ESigma->setText("0,1");
    EXPECT_TRUE(dialog.ApplyClick());
    EXPECT_DOUBLE_EQ(Options.LineSigma, 0.1);
    UserNumberFormat() = saved;
}

TEST_F(SettingsDialogTest, ApplyTakesTheFieldsOverStoresThemAndTellsTheOwner)
{
    dialog.ESpectrumDim->setText("4001");
    dialog.EMinWL->setText("200");
    dialog.EMaxWL->setText("600");
    dialog.SpectrType->setCurrentIndex(2);
    dialog.Apply->click();

    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Options.SpectrumDim, 4001);
    EXPECT_DOUBLE_EQ(Options.Step, 0.1);
    EXPECT_EQ(Options.SpectrumType, 2);
    EXPECT_NE(IniText().find("SpectrumDim=4001"), std::string::npos);
    EXPECT_NE(IniText().find("SpectrumType=2"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

// A bad entry changes nothing at all: every field converts before the record is touched.
TEST_F(SettingsDialogTest, ABadEntryNamesItsFieldAndChangesNothing)
{
    struct Case {
        QLineEdit* edit;
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {dialog.EMaxWL, "abc", "Maximal WL"},
        {dialog.ESpectrumDim, "12.5", "Spectrum Size"},
        {dialog.ESpectrumDim, "1", "Spectrum Size"},
        {dialog.EMaxWL, "214.661", "Maximal WL"},
        {dialog.EMergeShift, "", "Merge Shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.SetOptions(Options);
        dialog.ESigma->setText("0.5");  // converts, but must not be taken over either
        c.edit->setText(QString::fromUtf8(c.text));
        errors.clear();
        dialog.Apply->click();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8(c.named))) << errors[0].toStdString();
        EXPECT_DOUBLE_EQ(Options.LineSigma, 0.075);
        EXPECT_EQ(Options.SpectrumDim, 8000);
    }
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(IniText(), "");
}

TEST_F(SettingsDialogTest, DefaultShowsTheDefaultsWhichOnlyApplyTakesOver)
{
    Options.MergeShift = 0.5;
    DefaultOptions.MinWaveLength = 200.0123;  // the line database's range, set at start-up
    dialog.Execute();
    dialog.Default->click();
    EXPECT_EQ(dialog.EMergeShift->text(), "0.18");
    EXPECT_EQ(dialog.EMinWL->text(), "200.0123");
    dialog.CloseBtn->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(Options.MergeShift, 0.5);
    EXPECT_EQ(applied, 0);

    dialog.Execute();
    EXPECT_EQ(dialog.EMergeShift->text(), "0.5");
    dialog.Default->click();
    dialog.Apply->click();
    EXPECT_DOUBLE_EQ(Options.MergeShift, 0.18);
    EXPECT_DOUBLE_EQ(Options.MinWaveLength, 200.0123);
    EXPECT_EQ(applied, 1);
}

TEST_F(SettingsDialogTest, Picture)
{
    const QImage image = Screenshot(&dialog, QStringLiteral("settings"));
    EXPECT_FALSE(image.isNull());
}

}  // namespace
