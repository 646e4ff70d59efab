/*
 * Tests SettingsDialog against the session model's settings record. Execute fills the edits and
 * choices from the current settings in the user's number format. Apply converts and checks every
 * field before changing the record, then stores it in the settings file and emits SettingsApplied
 * once. Default only refills the fields; Close keeps the record as it is.
 */
#include "gui_fixture.h"

#include "base/number_format.h"
#include "config/settings.h"
#include "gui/settings_dialog.h"

#include <QCheckBox>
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
        // Each SettingsApplied signal is counted, and Execute fills the fields before every test.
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
    // The wavelength range comes from the line database, so the expected text is formatted with
    // FloatToStr rather than written out.
    EXPECT_EQ(dialog.EditOf("MinWaveLength")->text().toStdString(), FloatToStr(Current().MinWaveLength));
    EXPECT_EQ(dialog.EditOf("MaxWaveLength")->text().toStdString(), FloatToStr(Current().MaxWaveLength));
    EXPECT_EQ(dialog.EditOf("MergeShift")->text(), "0.18");
    EXPECT_EQ(dialog.EditOf("Shift")->text(), "0");
    EXPECT_EQ(dialog.EditOf("SpectrumDim")->text(), "8000");
    EXPECT_EQ(dialog.EditOf("LineSigma")->text(), "0.075");
    EXPECT_EQ(dialog.EditOf("MaxAccuracy")->text(), "3");
    EXPECT_EQ(dialog.ChoiceOf("SpectrumType")->currentText(), "Intensity");
    EXPECT_EQ(dialog.EditOf("MergeShift")->toolTip(), "Inter spectrometers shift. Is applied to the second spectra ");

    // The user format is saved and restored at the end, so other tests still see the original
    // decimal separator.
    const NumberFormat saved = UserNumberFormat();
    UserNumberFormat().DecimalSeparator = ',';
    // Execute is run again so the fields are reformatted with the comma. The comma entry "0,1" is
    // then parsed as 0.1.
    dialog.Execute();
    EXPECT_TRUE(dialog.EditOf("MinWaveLength")->text().contains(','));
    dialog.EditOf("LineSigma")->setText("0,1");
    EXPECT_TRUE(dialog.ApplyEdits());
    EXPECT_DOUBLE_EQ(Current().LineSigma, 0.1);
    UserNumberFormat() = saved;
}

TEST_F(SettingsDialogTest, ApplyTakesTheFieldsOverStoresThemAndTellsTheOwner)
{
    // With 4001 points from 200 to 600, the step is (600 - 200) / (4001 - 1) = 0.1.
    dialog.EditOf("SpectrumDim")->setText("4001");
    dialog.EditOf("MinWaveLength")->setText("200");
    dialog.EditOf("MaxWaveLength")->setText("600");
    // Choice index 2 maps to LineMeasure::Strength and is stored as "SpectrumType=2".
    dialog.ChoiceOf("SpectrumType")->setCurrentIndex(2);
    EXPECT_TRUE(dialog.CheckOf("Verdicts")->isChecked());
    EXPECT_EQ(dialog.ChoiceOf("AmbientGas")->currentText(), "air");
    // Unchecking Verdicts gives VerdictMode::Literal, which is stored as the word "literal"; argon
    // is stored by name as well.
    dialog.CheckOf("Verdicts")->setChecked(false);
    dialog.ChoiceOf("AmbientGas")->setCurrentIndex(dialog.ChoiceOf("AmbientGas")->findText("argon"));
    dialog.ApplyButton->click();

    EXPECT_EQ(applied, 1);
    EXPECT_EQ(Current().SpectrumDim, 4001);
    EXPECT_DOUBLE_EQ(Current().Step(), 0.1);
    EXPECT_EQ(Current().SpectrumType, LineMeasure::Strength);
    EXPECT_NE(IniText().find("SpectrumDim=4001"), std::string::npos);
    EXPECT_NE(IniText().find("SpectrumType=2"), std::string::npos);
    EXPECT_EQ(Current().Verdicts, VerdictMode::Literal);
    EXPECT_EQ(Current().Gas, AmbientGas::Argon);
    EXPECT_NE(IniText().find("Verdicts=literal"), std::string::npos);
    EXPECT_NE(IniText().find("AmbientGas=argon"), std::string::npos);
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
    // Each case sets one field to a bad value. Spectrum Size refuses a fraction and 1; Line St
    // Deviation refuses negatives and zero; an equal or inverted range is reported against Maximal
    // WL.
    const Case cases[] = {
        {dialog.EditOf("MaxWaveLength"), "abc", "Maximal WL"},
        {dialog.EditOf("SpectrumDim"), "12.5", "Spectrum Size"},
        {dialog.EditOf("SpectrumDim"), "1", "Spectrum Size"},
        {dialog.EditOf("MaxWaveLength"), nullptr, "Maximal WL"},  // the minimal wavelength again
        {dialog.EditOf("MergeShift"), "", "Merge Shift"},
        {dialog.EditOf("MinWaveLength"), "5000", "Maximal WL"},  // a minimum above the maximum
        {dialog.EditOf("LineSigma"), "-0.1", "Line St Deviation"},
        {dialog.EditOf("LineSigma"), "0", "Line St Deviation"},
        {dialog.EditOf("MaxAccuracy"), "-1", "Max Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // The fields are reset from the current record each time, so only the case's field is bad.
        dialog.SetOptions(Current());
        // SpectrumDim gets a valid new value to show that valid fields are not applied either when
        // another field fails.
        dialog.EditOf("SpectrumDim")->setText("4000");  // converts, but must not be taken over either
        // A null text copies the minimal wavelength into the maximal field, making the range
        // empty.
        c.edit->setText(c.text ? QString::fromUtf8(c.text) : dialog.EditOf("MinWaveLength")->text());
        errors.clear();
        dialog.ApplyButton->click();
        // Exactly one error per click, starting with the label of the failing field.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8(c.named))) << errors[0].toStdString();
        EXPECT_DOUBLE_EQ(Current().LineSigma, 0.075);
        EXPECT_EQ(Current().SpectrumDim, 8000);
        EXPECT_LT(Current().MinWaveLength, Current().MaxWaveLength);
    }
    EXPECT_EQ(applied, 0);
    // An empty settings file shows that no failed Apply stored anything.
    EXPECT_EQ(IniText(), "");
}

TEST_F(SettingsDialogTest, DefaultShowsTheDefaultsWhichOnlyApplyTakesOver)
{
    dialog.EditOf("MergeShift")->setText("0.5");
    dialog.EditOf("MinWaveLength")->setText("250");
    // ApplyEdits returns true on success and emits SettingsApplied like the button does.
    ASSERT_TRUE(dialog.ApplyEdits());
    EXPECT_EQ(applied, 1);
    // Default fills the fields with the default record but does not apply it: after Close,
    // MergeShift is still 0.5 and the apply count is still 1.
    dialog.DefaultButton->click();
    EXPECT_EQ(dialog.EditOf("MergeShift")->text(), "0.18");
    // The default range is the line database's, set at start-up.
    EXPECT_EQ(dialog.EditOf("MinWaveLength")->text().toStdString(),
              FloatToStr(Model().Model().DefaultSettings().MinWaveLength));
    dialog.CloseButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(Current().MergeShift, 0.5);
    EXPECT_EQ(applied, 1);

    // Reopening shows the applied record again. Default followed by Apply then takes over the
    // defaults and counts as the second apply.
    dialog.Execute();
    EXPECT_EQ(dialog.EditOf("MergeShift")->text(), "0.5");
    dialog.DefaultButton->click();
    dialog.ApplyButton->click();
    EXPECT_DOUBLE_EQ(Current().MergeShift, 0.18);
    EXPECT_DOUBLE_EQ(Current().MinWaveLength, Model().Model().DefaultSettings().MinWaveLength);
    EXPECT_EQ(applied, 2);
}

TEST_F(SettingsDialogTest, Picture)
{
    // The screenshot is taken under the name "settings"; a null image would mean the dialog could
    // not be drawn.
    const QImage image = Screenshot(&dialog, QStringLiteral("settings"));
    EXPECT_FALSE(image.isNull());
}

}  // namespace

}  // namespace orvessa
