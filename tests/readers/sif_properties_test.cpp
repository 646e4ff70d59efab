// SIF properties against what the sample files' sources and the vendor's information exports
// state about them.
#include "base/errors.h"
#include "readers/andor_sif_reader.h"
#include "readers/sif/atsif.h"
#include "readers/spectrum_files.h"
#include "spectrum/acquisition.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

namespace orvessa {

namespace {

void Open(const std::string& name)
{
    ASSERT_EQ(ATSIF_ReadFromFile(SharedSifFile(name).c_str()), ATSIF_SUCCESS) << name;
}

double Number(const std::string& property)
{
    return std::stod(GetSifProperty(property));
}

// Local time as the acquiring machine saw it, for the formatted start time.
class TimeZone {
public:
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

}  // namespace

// Values the source project's tests state for this ICCD kinetic series.
TEST(SifProperties, KineticIccdSeriesAsItsSourceDescribesIt)
{
    Open("sifparser_issue33_measurement.sif");
    EXPECT_EQ(GetSifProperty("Time"), "1690545064");
    EXPECT_EQ(Number("Temperature"), -25);
    EXPECT_EQ(Number("ExposureTime"), 3.0);
    EXPECT_EQ(Number("KineticCycleTime"), 3.0221);
    EXPECT_EQ(Number("IntegrationCycleTime"), 3.0221);
    EXPECT_EQ(Number("NumberIntegrations"), 1);
    EXPECT_EQ(Number("PixelReadOutTime"), 1e-06);
    EXPECT_EQ(Number("Gain"), 2500);
    EXPECT_EQ(GetSifProperty("HeadModel"), "DH334T-18F-63");
    EXPECT_EQ(GetSifProperty("NumberImages"), "20");
    EXPECT_EQ(GetSifProperty("ModeFullName"), "Kinetic Series");
    EXPECT_EQ(GetSifProperty("XAxisType"), "Wavelength");
    EXPECT_EQ(GetSifProperty("DataType"), "Counts");
    // The intensifier: gain 2500, gate 10 ns wide at no delay.
    EXPECT_EQ(GetSifProperty("MCP"), "2500");
    EXPECT_EQ(Number("GateWidth"), 1e-08);
    EXPECT_EQ(Number("GateDelay"), 0);

    AT_U32 frames = 0, size = 0;
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Signal, &frames), ATSIF_SUCCESS);
    EXPECT_EQ(ATSIF_GetFrameSize(ATSIF_Signal, &size), ATSIF_SUCCESS);
    EXPECT_EQ(frames * size, 20480u);
    // Coefficients 529.93812442523, 0.061715845778342, -2.28349748230931e-07,
    // -5.07163560661353e-11 at detector column 1.
    double x = 0;
    EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibX, 1, &x), ATSIF_SUCCESS);
    EXPECT_DOUBLE_EQ(x, 529.93812442523 + 0.061715845778342 - 2.28349748230931e-07 - 5.07163560661353e-11);
}

// The vendor's information export of raman1.sif, taken at UTC+9.
TEST(SifProperties, RamanSpectrumMatchesTheVendorInformationExport)
{
    TimeZone tz("JST-9");
    Open("sifparser_raman1.sif");
    EXPECT_TRUE(GetSifProperty("FileName").ends_with("\\raman1.sif"));
    EXPECT_EQ(GetSifProperty("FormattedTime"), "Fri Sep  8 22:03:52 2017");
    EXPECT_EQ(GetSifProperty("SWVersionEx"), "4.30.30013.0");
    EXPECT_EQ(Number("Temperature"), -50);
    EXPECT_EQ(GetSifProperty("HeadModel"), "DU888_BV");
    EXPECT_EQ(GetSifProperty("DataType"), "Counts");
    EXPECT_EQ(GetSifProperty("ModeFullName"), "Accumulate");
    EXPECT_EQ(GetSifProperty("TriggerSourceFullName"), "Internal");
    EXPECT_EQ(Number("ExposureTime"), 0.1);
    EXPECT_NEAR(Number("IntegrationCycleTime"), 0.11728, 1e-5);
    EXPECT_NEAR(Number("Frequency"), 8.5269, 1e-4);
    EXPECT_EQ(Number("NumberIntegrations"), 500);
    EXPECT_EQ(GetSifProperty("ReadPatternFullName"), "Multi-Track (User defined)");
    EXPECT_NEAR(Number("VerticalShiftSpeed") * 1e6, 4.33, 1e-9);
    EXPECT_NEAR(1e-6 / Number("PixelReadOutTime"), 30, 1e-4);  // MHz
    EXPECT_EQ(Number("BaselineOffset"), 0);
    EXPECT_EQ(Number("PreScan"), 0);
    EXPECT_EQ(Number("BaselineClamp"), 1);  // ON
    EXPECT_EQ(Number("Gain"), 20);          // EM gain level
    EXPECT_EQ(GetSifProperty("Serial"), "10386");
    EXPECT_EQ(Number("PreAmplifierGain"), 1);
}

// The information export of the gated echelle file (file version 65555), taken at UTC-4.
TEST(SifProperties, GatedEchelleSpectrumMatchesTheVendorInformationExport)
{
    TimeZone tz("EST5EDT");
    Open("sifparser_echelle_boron_0.05_1us_750ns_5.sif");
    EXPECT_EQ(GetSifProperty("FormattedTime"), "Sun May  2 23:43:15 2010");
    EXPECT_EQ(Number("Temperature"), -20);
    EXPECT_EQ(GetSifProperty("HeadModel"), "DH734_18mm");
    EXPECT_EQ(GetSifProperty("ModeFullName"), "Single Scan");
    EXPECT_EQ(GetSifProperty("TriggerSourceFullName"), "External");
    EXPECT_EQ(Number("ExposureTime"), 0.011);
    EXPECT_EQ(GetSifProperty("ReadPatternFullName"), "Full Vertical Binning");
    EXPECT_NEAR(Number("VerticalShiftSpeed") * 1e6, 16, 1e-9);
    EXPECT_EQ(Number("Gain"), 180);
    EXPECT_EQ(Number("GateWidth"), 750e-9);
    EXPECT_EQ(Number("GateDelay"), 1000e-9);
    EXPECT_EQ(Number("FlipX"), 0);  // not flipped
    // This old version has no software version in its acquisition line.
    EXPECT_THROW(GetSifProperty("SWVersionEx"), Error);
}

TEST(SifProperties, PropertiesTheFileDoesNotHoldFailWithTheirCode)
{
    Open("sifparser_raman1.sif");
    try {
        GetSifProperty("SIDisplacement");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Could not get Property Value: \"SIDisplacement\". Error code: 22007");
    }
    // A name the library does not know is an invalid argument.
    try {
        GetSifProperty("NoSuchProperty");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Could not get Property Value: \"NoSuchProperty\". Error code: 22102");
    }
    // Every name of the property list is known to the reader.
    char value[260];
    for (std::string_view name : kSifPropertyNames) {
        const AT_U32 status = ATSIF_GetPropertyValue(ATSIF_Signal, std::string(name).c_str(), value, sizeof value);
        EXPECT_TRUE(status == ATSIF_SUCCESS || status == ATSIF_DATA_NOT_PRESENT) << name;
    }
}

// The spectrum's property list: "Name=Value" in the fixed order, leaving out what the file
// does not hold.
TEST(SifProperties, LoadingFillsThePropertyListInOrder)
{
    Acquisition s;
    AndorSifReader().Read(SpectrumSource(SharedSifFile("sifparser_issue33_measurement.sif")), s, {});
    ASSERT_GT(s.Properties.size(), 60u);
    std::map<std::string, std::string> props;
    std::size_t order = 0;
    for (const std::string& line : s.Properties) {
        const auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        const std::string name = line.substr(0, eq);
        while (order < kSifPropertyNames.size() && kSifPropertyNames[order] != name)
            ++order;
        ASSERT_LT(order, kSifPropertyNames.size()) << name << " out of order";
        props[name] = line.substr(eq + 1);
    }
    EXPECT_EQ(s.Properties.front(), "Type=0");
    EXPECT_EQ(props["ExposureTime"], "3");
    EXPECT_EQ(props["HeadModel"], "DH334T-18F-63");
    EXPECT_EQ(props["GateWidth"], "1e-08");
    EXPECT_EQ(props.count("SIDisplacement"), 0u);
}

TEST(SifProperties, LongValuesAreCutToTheCallersBuffer)
{
    Open("sifparser_raman1.sif");
    char value[8];
    ASSERT_EQ(ATSIF_GetPropertyValue(ATSIF_Signal, "HeadModel", value, sizeof value), ATSIF_SUCCESS);
    EXPECT_STREQ(value, "DU888_B");
    ASSERT_EQ(ATSIF_GetPropertyValue(ATSIF_Signal, "HeadModel", value, 1), ATSIF_SUCCESS);
    EXPECT_STREQ(value, "");
}

}  // namespace orvessa
