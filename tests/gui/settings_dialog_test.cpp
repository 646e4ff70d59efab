#include "gui_fixture.h"

#include "base/number_format.h"
#include "config/settings.h"
#include "gui/settings_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace orvessa {

namespace {

class SettingsDialogTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        QObject::connect(&Model(), &SessionViewModel::SettingsApplied, [this] { ++applied; });
        dialog.Execute();
    }
    const Settings& Current() { return Model().Model().CurrentSettings(); }

    SettingsDialog dialog{Model()};
    int applied = 0;
};

TEST_F(SettingsDialogTest, ShowsTheSettingsRecordInTheUsersFormat)
{
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(dialog.EMinWL->text().toStdString(), FloatToStr(Current().MinWaveLength));
    EXPECT_EQ(dialog.EMaxWL->text().toStdString(), FloatToStr(Current().MaxWaveLength));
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
    EXPECT_TRUE(dialog.EMinWL->text().contains(','));
    dialog.ESigma->setText("0,1");
    EXPECT_TRUE(dialog.ApplyClick());
    EXPECT_DOUBLE_EQ(Current().LineSigma, 0.1);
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
    EXPECT_EQ(Current().SpectrumDim, 4001);
    EXPECT_DOUBLE_EQ(Current().Step(), 0.1);
    EXPECT_EQ(Current().SpectrumType, 2);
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
        {dialog.EMaxWL, nullptr, "Maximal WL"},  // the minimal wavelength again
        {dialog.EMergeShift, "", "Merge Shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        dialog.SetOptions(Current());
        dialog.ESigma->setText("0.5");  // converts, but must not be taken over either
        c.edit->setText(c.text ? QString::fromUtf8(c.text) : dialog.EMinWL->text());
        errors.clear();
        dialog.Apply->click();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8(c.named))) << errors[0].toStdString();
        EXPECT_DOUBLE_EQ(Current().LineSigma, 0.075);
        EXPECT_EQ(Current().SpectrumDim, 8000);
    }
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(IniText(), "");
}

TEST_F(SettingsDialogTest, DefaultShowsTheDefaultsWhichOnlyApplyTakesOver)
{
    dialog.EMergeShift->setText("0.5");
    dialog.EMinWL->setText("250");
    ASSERT_TRUE(dialog.ApplyClick());
    EXPECT_EQ(applied, 1);
    dialog.Default->click();
    EXPECT_EQ(dialog.EMergeShift->text(), "0.18");
    // The default range is the line database's, set at start-up.
    EXPECT_EQ(dialog.EMinWL->text().toStdString(), FloatToStr(Model().Model().DefaultSettings().MinWaveLength));
    dialog.CloseBtn->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(Current().MergeShift, 0.5);
    EXPECT_EQ(applied, 1);

    dialog.Execute();
    EXPECT_EQ(dialog.EMergeShift->text(), "0.5");
    dialog.Default->click();
    dialog.Apply->click();
    EXPECT_DOUBLE_EQ(Current().MergeShift, 0.18);
    EXPECT_DOUBLE_EQ(Current().MinWaveLength, Model().Model().DefaultSettings().MinWaveLength);
    EXPECT_EQ(applied, 2);
}

TEST_F(SettingsDialogTest, Picture)
{
    const QImage image = Screenshot(&dialog, QStringLiteral("settings"));
    EXPECT_FALSE(image.isNull());
}

}  // namespace

}  // namespace orvessa
