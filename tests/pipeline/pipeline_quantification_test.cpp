// The quantification through the session, on plasmas drawn from the plasma model and recorded as
// the example spectrometer pair: what was drawn comes back, and what cannot be measured says why.
#include "base/errors.h"
#include "pipeline_fixture.h"
#include "plasma/atomic_file.h"
#include "plasma_spectrum.h"
#include "quantification/quantification.h"
#include "quantification/spectrometer_response.h"
#include "quantification/spectrum_fit.h"

#include <fstream>
#include <map>

namespace orvessa {

using namespace pipeline_fixture;

namespace {

const std::vector<ElementAmount> kSteel = {{"Fe", 0.70}, {"Cr", 0.18}, {"Ni", 0.09}, {"Mn", 0.02}, {"Mo", 0.01}};

class QuantificationTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        const std::filesystem::path atoms = BinDir() / "elements" / kAtomicDataFile;
        ASSERT_TRUE(std::filesystem::exists(atoms)) << "the atomic data is built by the atomicdata target";
        steel = synth::WritePlasmaPair(LoadAtomicData(atoms.string()), kSteel, {9000, 5e16}, dir.path(), "steel",
                                       "steel", 11)
                    .string();
        config.StartSettings.Quantify = true;
    }
    // Every element with lines enabled, the settings of `config`; the steel opened and analysed.
    const Quantification& Analysed()
    {
        session = std::make_unique<Session>(config, &recorder);
        session->OpenSpectrum(steel);
        EXPECT_NE(session->Quantified(), nullptr);
        return *session->Quantified();
    }
    std::string steel;
};

TEST_F(QuantificationTest, DrawnSteelComesBackWithItsPlasmaAndComposition)
{
    const Quantification& q = Analysed();
    ASSERT_TRUE(q.Quantified) << q.Reason;
    EXPECT_NEAR(q.TemperatureK, 9000, 0.05 * 9000);
    EXPECT_GT(q.TemperatureErrK, 0);
    EXPECT_GT(q.ElectronDensity, 5e16 / 2);
    EXPECT_LT(q.ElectronDensity, 5e16 * 2);
    EXPECT_GT(q.McWhirterLimit, 0);
    std::map<std::string, const ElementShare*> found;
    double total = 0;
    for (const ElementShare& s : q.Composition) {
        found[s.Symbol] = &s;
        total += s.MassPercent;
        EXPECT_GT(s.LinesUsed, 0) << s.Symbol;
        EXPECT_GE(s.MassPercentErr, 0) << s.Symbol;
    }
    EXPECT_NEAR(total, 100, 1e-6);
    // The majors within a tenth, the minors within a third of what was drawn.
    for (const auto& [symbol, drawn, tolerance] : {std::tuple{"Fe", 70.0, 0.1}, std::tuple{"Cr", 18.0, 0.1},
                                                   std::tuple{"Ni", 9.0, 0.1}, std::tuple{"Mn", 2.0, 0.33}}) {
        ASSERT_TRUE(found.contains(symbol)) << symbol;
        EXPECT_NEAR(found[symbol]->MassPercent, drawn, tolerance * drawn) << symbol;
    }
    for (const auto& [symbol, share] : found) {
        const bool drawn = symbol == "Fe" || symbol == "Cr" || symbol == "Ni" || symbol == "Mn" || symbol == "Mo";
        EXPECT_TRUE(drawn || share->MassPercent < 1) << symbol << " " << share->MassPercent << " wt% was not drawn";
    }
    // The Saha-Boltzmann plot's points lie on the line of slope -1/kT through 0, within the model's scatter.
    ASSERT_GE(q.Plot.size(), 10u);
    std::vector<double> residuals;
    for (const PlotPoint& p : q.Plot)
        residuals.push_back(std::abs(p.Value + p.EnergyEv / (kBoltzmannEv * q.TemperatureK)));
    std::nth_element(residuals.begin(), residuals.begin() + residuals.size() / 2, residuals.end());
    EXPECT_LT(residuals[residuals.size() / 2], 0.3);
}

TEST_F(QuantificationTest, ElementsTheVerdictsMissJoinByTheirWholeLinePattern)
{
    // A basalt's cations (oxygen aside) at 8 500 K: the verdicts, weighing catalogued intensities,
    // leave some out; the fit finds them in what the others leave unexplained.
    const std::vector<ElementAmount> basalt = {{"Si", 0.415}, {"Al", 0.145}, {"Fe", 0.152}, {"Ca", 0.134},
                                               {"Mg", 0.081}, {"Na", 0.039}, {"Ti", 0.019}, {"K", 0.015}};
    const std::filesystem::path atoms = BinDir() / "elements" / kAtomicDataFile;
    const std::string rock =
        synth::WritePlasmaPair(LoadAtomicData(atoms.string()), basalt, {8500, 5e16}, dir.path(), "rock", "rock", 5)
            .string();
    session = std::make_unique<Session>(config, &recorder);
    session->OpenSpectrum(rock);
    ASSERT_NE(session->Quantified(), nullptr);
    const Quantification& q = *session->Quantified();
    ASSERT_TRUE(q.Quantified) << q.Reason;
    ASSERT_FALSE(q.FoundByPattern.empty());
    std::map<std::string, double> drawn;
    for (const ElementAmount& a : basalt)
        drawn[a.Symbol] = 100 * a.AtomFraction;
    std::map<std::string, double> found;
    for (const ElementShare& s : q.Composition)
        found[s.Symbol] = s.MassPercent;
    for (const std::string& symbol : q.FoundByPattern) {
        EXPECT_TRUE(drawn.contains(symbol)) << symbol << " was not drawn";
        EXPECT_LT(session->Analysis().Find(symbol.c_str())->Status, ElementStatus::Detected) << symbol;
        EXPECT_NEAR(found[symbol], drawn[symbol], 0.5 * drawn[symbol]) << symbol;
    }
    // Sodium's pattern stands on its D lines: its other strong lines, drawn within the noise, may read
    // anything and do not keep it out.
    ASSERT_TRUE(found.contains("Na"));
    EXPECT_NEAR(found["Na"], drawn["Na"], 0.5 * drawn["Na"]);
}

// The products the pattern search weighs elements by, each element's model drawn on its own points,
// against the model the fit draws everywhere (read off the residuals of unit amounts).
TEST_F(QuantificationTest, UnitModelProductsAreThoseOfTheWholeModel)
{
    session = std::make_unique<Session>(config, &recorder);
    session->OpenSpectrum(steel);
    const Spectrum& s = session->Current();
    const AtomicData atoms = LoadAtomicData((BinDir() / "elements" / kAtomicDataFile).string());
    const std::vector<std::string> elements = {"Fe", "Cr", "Ni", "Mo"};
    const SpectrumFit fit(s, atoms, elements, 0, s.WL.front(), s.WL.back());
    SpectrumFitParameters at{9000, std::log(5e16), fit.MeasuredSigma(), 0, 0, {0, 0, 0, 0}};
    const Vector signal = fit.Residual(at);
    const std::vector<std::array<double, 2>> products = fit.UnitModelProducts(at, signal);
    for (size_t e = 0; e < elements.size(); ++e) {
        at.Amount.assign(elements.size(), 0.0);
        at.Amount[e] = 1;
        const Vector less = fit.Residual(at);
        double rb = 0, bb = 0;
        for (const size_t k : fit.Points()) {
            const double model = signal[k] - less[k];
            rb += signal[k] * model;
            bb += model * model;
        }
        ASSERT_GT(bb, 0) << elements[e];
        EXPECT_NEAR(products[e][0], rb, 1e-6 * std::abs(rb) + 1e-9 * std::sqrt(bb)) << elements[e];
        EXPECT_NEAR(products[e][1], bb, 1e-6 * bb) << elements[e];
    }
}

TEST_F(QuantificationTest, TheSpectrometersResponseDividedOutGivesThePlasmaBackCloser)
{
    // The steel is recorded through the pair's sensitivity (half of its best in the far UV); divided
    // by it, the plasma and the composition come back within a few percent.
    config.Response = std::make_shared<const SpectrometerResponse>(
        SpectrometerResponse::Read(synth::WritePairResponse(dir.path() / "response.txt").string()));
    const Quantification& q = Analysed();
    ASSERT_TRUE(q.Quantified) << q.Reason;
    EXPECT_TRUE(q.ResponseCorrected);
    EXPECT_NEAR(q.TemperatureK, 9000, 0.03 * 9000);
    std::map<std::string, double> found;
    for (const ElementShare& s : q.Composition)
        found[s.Symbol] = s.MassPercent;
    for (const auto& [symbol, drawn] : {std::pair{"Fe", 70.0}, std::pair{"Cr", 18.0}, std::pair{"Ni", 9.0}})
        EXPECT_NEAR(found[symbol], drawn, 0.05 * drawn) << symbol;
}

TEST(SpectrometerResponseFile, ReadsTwoColumnsAndRefusesWhatIsNotASensitivity)
{
    TempDir dir;
    const auto write = [&](const char* name, const char* text) {
        const std::filesystem::path file = dir.path() / name;
        std::ofstream(file) << text;
        return file.string();
    };
    const SpectrometerResponse r =
        SpectrometerResponse::Read(write("lamp.csv", "# lamp\nnm;sensitivity\n300;0.5\n400;1.0\n500,0.75\n"));
    EXPECT_DOUBLE_EQ(r.At(350), 0.75);
    EXPECT_DOUBLE_EQ(r.At(200), 0.5);  // the end values beyond the points
    EXPECT_DOUBLE_EQ(r.At(900), 0.75);
    struct Case {
        const char* Text;
        const char* Says;
    };
    for (const Case& c : {Case{"300 1\n", "fewer than two points"}, Case{"300 1\n290 1\n", "does not rise"},
                          Case{"300 1\n400 0\n", "not above zero"}, Case{"300 1\n400 1\nabc\n", "not two numbers"}}) {
        try {
            SpectrometerResponse::Read(write("bad.txt", c.Text));
            ADD_FAILURE() << c.Says;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
        }
    }
}

TEST_F(QuantificationTest, OxideClosureGivesEachElementItsOxide)
{
    config.StartSettings.QuantityClosure = Closure::Oxides;
    const Quantification& q = Analysed();
    ASSERT_TRUE(q.Quantified) << q.Reason;
    double oxides = 0, elements = 0;
    for (const ElementShare& s : q.Composition) {
        oxides += s.OxidePercent;
        elements += s.MassPercent;
        if (s.Symbol == "Fe") {
            EXPECT_EQ(s.Oxide, "FeO");
        }
    }
    EXPECT_NEAR(oxides, 100, 1e-6);
    // The oxygen is the rest of the oxides' mass.
    EXPECT_LT(elements, 90);
    EXPECT_GT(elements, 60);
}

TEST_F(QuantificationTest, WhatCannotBeMeasuredSaysWhyInsteadOfANumber)
{
    struct Case {
        double MinK, MaxK;
        bool NoElements;
        const char* Reason;
    };
    for (const Case& c :
         {Case{12000, 20000, false, "outside the limits of the settings"},
          Case{9000, 9000, false, "is not below the highest"}, Case{4000, 20000, true, "no detected element"}}) {
        config.StartSettings.MinTemperatureK = c.MinK;
        config.StartSettings.MaxTemperatureK = c.MaxK;
        session = std::make_unique<Session>(config, &recorder);
        if (c.NoElements)
            for (auto& e : session->Elements().Items)
                session->SetElementEnabled(*e, false);
        session->OpenSpectrum(steel);
        ASSERT_NE(session->Quantified(), nullptr);
        const Quantification& q = *session->Quantified();
        EXPECT_FALSE(q.Quantified) << c.Reason;
        EXPECT_NE(q.Reason.find(c.Reason), std::string::npos) << q.Reason;
        EXPECT_TRUE(q.Composition.empty()) << c.Reason;
    }
}

TEST_F(QuantificationTest, OffUnlessTheSettingsAskForIt)
{
    config.StartSettings.Quantify = false;
    session = std::make_unique<Session>(config, &recorder);
    session->OpenSpectrum(steel);
    EXPECT_TRUE(session->Analysed());
    EXPECT_EQ(session->Quantified(), nullptr);
}

}  // namespace

}  // namespace orvessa
