// Runs of the engine on spectra made from the real line database and processed like an opened
// spectrum.
#include "elements/element_presets.h"
#include "elements/element_table.h"
#include "engine/black_mass_table.h"
#include "engine/key_line_table.h"
#include "grid_spectrum.h"
#include "processing/processing_chain.h"
#include "readers/spectrum_files.h"
#include "support/identification_fixture.h"
#include "support/test_support.h"
#include "verified/run_identification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace orvessa {

namespace {

class IdentificationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        elements = new ElementTable;
        loaded = orvessa::synth::LoadLineDatabase(*elements, (BinDir() / "elements").string() + "/");
    }
    static void TearDownTestSuite()
    {
        delete elements;
        elements = nullptr;
    }
    void SetUp() override
    {
        if (!loaded)
            GTEST_SKIP() << "no line files beside the test program (the shared line tables are missing)";
        EnableAll(true);
    }
    static void EnableAll(bool on)
    {
        for (auto& e : elements->Items)
            e->SetEnabled(on);
    }
    std::unique_ptr<Spectrum> Draw(const std::vector<orvessa::synth::Emitter>& emitters, double shift = 0) const
    {
        auto sp =
            SpectrumOf(orvessa::synth::GridSpectrum(*elements, emitters, grid.settings, {.MinRelative = 0.2}), shift);
        ProcessSpectrum(*sp, grid.points);
        return sp;
    }
    ElementStatus StatusOf(const char* symbol) const
    {
        const ElementResult* r = a.Find(symbol);
        return r != nullptr ? r->Status : ElementStatus::OutOfRange;
    }
    // The relations between peaks, results and ions that hold after every run.
    void ExpectConsistent() const
    {
        const size_t dim = static_cast<size_t>(grid.Dim());
        for (const AnalysisPeak& p : a.Peaks.List) {
            if (p.Owner == nullptr)
                continue;
            EXPECT_TRUE(
                std::any_of(a.Results.begin(), a.Results.end(), [&p](const auto& r) { return r.get() == p.Owner; }));
            ASSERT_NE(p.OwnerIon, nullptr);
            EXPECT_EQ(p.OwnerIon->Owner, p.Owner->Analyte);
        }
        for (const auto& r : a.Results) {
            for (const LineMatch& l : r->Lines)
                EXPECT_NE(std::find(r->Ions.begin(), r->Ions.end(), l.Emitter), r->Ions.end());
            EXPECT_LE(r->Found, r->Expected);
            EXPECT_TRUE(r->Model.empty() || r->Model.size() == dim);
            EXPECT_TRUE(r->Signal.empty() || r->Signal.size() == dim);
        }
        EXPECT_TRUE(a.Fitted.empty() || a.Fitted.size() == dim);
    }

    TestGrid grid{214.661, 631.357, 8000};
    Identification a;
    static inline ElementTable* elements = nullptr;
    static inline bool loaded = false;
};

TEST_F(IdentificationTest, KeyLinesAreLinesOfTheirIonInTheDatabase)
{
    ASSERT_EQ(std::size(kKeyLineTable), 86u);
    for (const KeyLineRow& row : kKeyLineTable) {
        double nearest = 1e9;
        for (const auto& e : elements->Items)
            if (e->Symbol() == row.Symbol)
                for (const auto& ion : e->Ions)
                    if (ion->Number == row.Stage)
                        for (float wl : ion->WL)
                            nearest = std::min(nearest, std::abs(wl - row.WL));
        EXPECT_LT(nearest, 0.01) << row.Symbol << " " << row.Stage << " " << row.WL;
    }
}

TEST_F(IdentificationTest, DetectsTheEmittersAmongAllElements)
{
    auto sp = Draw({{"Ca", 3000}, {"Na", 2000}, {"Cu", 1500}, {"Al", 1000}});
    a = RunIdentification(*sp, *elements, grid.settings, false);
    ASSERT_GT(a.PeakCount(), 100);
    EXPECT_FALSE(a.Defaulted);
    std::set<std::string> leaders;
    double share = 0;
    for (int i = 0; i < 4; ++i) {
        leaders.insert(a[i].Analyte->Symbol());
        share += a[i].Share;
        EXPECT_EQ(a[i].Status, ElementStatus::Detected) << a[i].Analyte->Symbol();
    }
    EXPECT_EQ(leaders, (std::set<std::string>{"Ca", "Na", "Cu", "Al"}));
    EXPECT_GT(share, 0.75);
    EXPECT_GT(a.Accounted, 0.9);
    EXPECT_EQ(a.Find("Na")->KeyLineText(), "Na I 589.00");
    // Elements with reference lines that are absent. (Si and Zn are left out: lines of Na II and
    // Cu I fall on their reference lines.)
    for (const char* absent : {"Li", "C", "F", "Mg", "P", "Mn", "Fe", "Co", "Ni"})
        EXPECT_LT(StatusOf(absent), ElementStatus::Detected) << absent;
    ExpectConsistent();
}

TEST_F(IdentificationTest, FindsAWavelengthOffsetOfTheSpectrum)
{
    // The emitters and some absent elements enabled. (With every element enabled the lines of
    // the absent ones outweigh the gain of the true offset, and the 15 % rule keeps it at 0.)
    auto sp = Draw({{"Ca", 3000}, {"Na", 2000}, {"Cu", 1500}, {"Al", 1000}}, 0.3);
    const std::set<std::string> chosen = {"Ca", "Na", "Cu", "Al", "Fe", "Ni", "Li", "Mg", "Sr", "Ba"};
    for (auto& e : elements->Items)
        e->SetEnabled(chosen.count(e->Symbol()) > 0);
    a = RunIdentification(*sp, *elements, grid.settings, false);
    EXPECT_NEAR(a.Offset, 0.3, 0.015);  // peak positions are grid points
    for (const char* present : {"Ca", "Na", "Cu", "Al"})
        EXPECT_EQ(StatusOf(present), ElementStatus::Detected) << present;
    ExpectConsistent();
}

TEST_F(IdentificationTest, VerifiedOffsetComesFromTheStrongLinesAndIsDoubtedNearTheLimit)
{
    // Every element enabled: the many absent ones must not pull the offset away from the one under
    // which the strong lines of the emitters sit; one near the edge of the search is not used.
    grid.settings.Verdicts = VerdictMode::Verified;
    for (const double shift : {0.3, -0.2, 0.45}) {
        auto sp = Draw({{"Ca", 3000}, {"Na", 2000}, {"Cu", 1500}, {"Al", 1000}}, shift);
        a = RunIdentification(*sp, *elements, grid.settings, false);
        if (shift < 0.4) {
            EXPECT_NEAR(a.Offset, shift, 0.015) << shift;
            EXPECT_EQ(a.DoubtfulOffset, 0) << shift;
            for (const char* present : {"Ca", "Na", "Cu", "Al"})
                EXPECT_EQ(StatusOf(present), ElementStatus::Detected) << present << " at " << shift;
        } else {
            EXPECT_EQ(a.Offset, 0);
            EXPECT_NEAR(a.DoubtfulOffset, shift, 0.015);
        }
    }
}

TEST_F(IdentificationTest, AnElementNearTheNoiseIsFoundByItsWholePattern)
{
    // Its strongest line 16 noise widths high, its others lower: line by line too weak among every
    // element, as a pattern of many lines far above the noise.
    grid.settings.Verdicts = VerdictMode::Verified;
    for (const char* weak : {"Fe", "V", "Zr"}) {
        auto sp = Draw({{"Ca", 3000}, {"Cu", 1500}, {weak, 16}});
        a = RunIdentification(*sp, *elements, grid.settings, false);
        EXPECT_GE(StatusOf(weak), ElementStatus::Trace) << weak;
        EXPECT_NE(a.Find(weak)->Note.find("found by the whole pattern of its lines"), std::string::npos)
            << weak << ": " << a.Find(weak)->Note;
        for (const auto& r : a.Results) {
            const std::string& s = r->Analyte->Symbol();
            if (s != "Ca" && s != "Cu" && s != weak) {
                EXPECT_LT(r->Status, ElementStatus::Trace) << s << " beside " << weak << ": " << r->Note;
            }
        }
    }
}

TEST_F(IdentificationTest, BlackMassWithoutAChoiceAnalysesTheBatteryElements)
{
    auto sp = Draw({{"Ni", 1500}, {"Co", 1200}, {"Mn", 1000}, {"Al", 800}, {"Cu", 800}, {"C", 400}, {"Na", 600}});
    EnableAll(false);
    a = RunIdentification(*sp, *elements, grid.settings, true);
    EXPECT_TRUE(a.Defaulted);
    std::set<std::string> symbols;
    for (const auto& r : a.Results)
        symbols.insert(r->Analyte->Symbol());
    std::set<std::string> table;
    for (const BlackMassRow& row : kBlackMassTable)
        table.insert(row.Symbol);
    EXPECT_EQ(symbols, table);
    EXPECT_EQ(a.Count(), 16);
    for (const char* present : {"Ni", "Co", "Mn", "Al", "Cu"})
        EXPECT_EQ(StatusOf(present), ElementStatus::Detected) << present;
    for (const char* absent : {"Li", "Fe", "P", "F", "Mg", "Ti"})
        EXPECT_LT(StatusOf(absent), ElementStatus::Detected) << absent;
    EXPECT_EQ(a.Find("Co")->Role, "Cathode NMC, NCA, LCO");
    // Ni, Co and Mn detected without Fe: the report names it NMC (tests/report/cathode_test.cpp).
    ExpectConsistent();

    // Every peak gets a label: its owner's ion when it has one.
    const std::vector<const Ion*> labels = LabelPeaks(a, sp->PeakList.size());
    ASSERT_EQ(labels.size(), sp->PeakList.size());
    const auto labelled = std::count_if(labels.begin(), labels.end(), [](const Ion* ion) { return ion != nullptr; });
    const auto owned = std::count_if(a.Peaks.List.begin(), a.Peaks.List.end(),
                                     [](const AnalysisPeak& p) { return p.Owner != nullptr; });
    EXPECT_EQ(labelled, owned);
    for (const AnalysisPeak& p : a.Peaks.List)
        if (p.Owner != nullptr) {
            const Ion* label = labels[static_cast<size_t>(p.Index)];
            EXPECT_EQ(label, p.OwnerIon);
            EXPECT_EQ(label->Owner, p.Owner->Analyte);
        }
}

TEST_F(IdentificationTest, ARunDoesNotDependOnTheRunsBeforeIt)
{
    auto black = Draw({{"Ni", 1500}, {"Co", 1200}, {"Mn", 1000}});
    auto other = Draw({{"Ca", 3000}, {"Na", 2000}});
    const Identification fresh = RunIdentification(*other, *elements, grid.settings, false);
    a = RunIdentification(*black, *elements, grid.settings, true);
    a = RunIdentification(*other, *elements, grid.settings, false);
    ASSERT_EQ(a.Count(), fresh.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a[i].Analyte, fresh[i].Analyte);
        EXPECT_EQ(a[i].Status, fresh[i].Status);
        EXPECT_EQ(a[i].Confidence, fresh[i].Confidence);
        EXPECT_EQ(a[i].Share, fresh[i].Share);
        EXPECT_EQ(a[i].Note, fresh[i].Note);
    }
    EXPECT_EQ(a.Fitted, fresh.Fitted);
    ASSERT_EQ(a.Unassigned.size(), fresh.Unassigned.size());
    for (size_t i = 0; i < a.Unassigned.size(); ++i)
        EXPECT_EQ(a.Unassigned[i].Candidates, fresh.Unassigned[i].Candidates);

    // The line patterns kept from one spectrum for the next change nothing of the verdicts.
    grid.settings.Verdicts = VerdictMode::Verified;
    PatternMemo memo;
    for (const char* weak : {"Fe", "V", "Fe"}) {
        auto sp = Draw({{"Ca", 3000}, {"Cu", 1500}, {weak, 16}});
        const Identification alone = RunIdentification(*sp, *elements, grid.settings, false);
        a = RunIdentification(*sp, *elements, grid.settings, false, {}, &memo);
        ASSERT_EQ(a.Count(), alone.Count());
        for (int i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(a[i].Status, alone[i].Status) << weak;
            EXPECT_EQ(a[i].Share, alone[i].Share) << weak;
            EXPECT_EQ(a[i].Note, alone[i].Note) << weak;
        }
    }
}

std::set<std::string> DetectedIn(const Identification& a)
{
    std::set<std::string> symbols;
    for (const auto& r : a.Results)
        if (r->Status == ElementStatus::Detected)
            symbols.insert(r->Analyte->Symbol());
    return symbols;
}

TEST_F(IdentificationTest, VerifiedVerdictsDetectExactlyTheEmittersOfALineRichSpectrum)
{
    // Steel: lines of many other elements lie within the tolerance of its thousands of lines.
    auto sp = Draw({{"Fe", 3000}, {"Cr", 1500}, {"Ni", 1200}, {"Mn", 800}, {"Cu", 600}});
    const std::set<std::string> drawn = {"Fe", "Cr", "Ni", "Mn", "Cu"};
    const Identification literal = RunIdentification(*sp, *elements, grid.settings, false);
    grid.settings.Verdicts = VerdictMode::Verified;
    a = RunIdentification(*sp, *elements, grid.settings, false);
    EXPECT_EQ(DetectedIn(a), drawn);
    const std::set<std::string> literalDetected = DetectedIn(literal);
    EXPECT_TRUE(std::includes(literalDetected.begin(), literalDetected.end(), drawn.begin(), drawn.end()));
    EXPECT_GT(literalDetected.size(), drawn.size());

    const int tested = static_cast<int>(std::count_if(
        a.Results.begin(), a.Results.end(), [](const auto& r) { return r->Status != ElementStatus::OutOfRange; }));
    for (const auto& r : a.Results) {
        const std::string& symbol = r->Analyte->Symbol();
        if (r->Status == ElementStatus::OutOfRange)
            continue;
        EXPECT_EQ(r->Verified.Tested, tested);
        EXPECT_LE(r->Verified.Chance, 1);
        EXPECT_GE(r->Verified.AdjustedChance, std::min(r->Verified.Chance, 1.0) - 1e-12) << symbol;
        // Every element the literal verdicts detect and these do not is demoted for a reason.
        const ElementResult* before = literal.Find(symbol.c_str());
        if (before->Status == ElementStatus::Detected && r->Status != ElementStatus::Detected) {
            EXPECT_FALSE(r->Note.empty()) << symbol;
        }
        // A note agrees with the status beside it: a Detected element misses no line, and one with
        // no line found shares none.
        if (r->Status == ElementStatus::Detected) {
            EXPECT_EQ(r->Note.find(" missing"), std::string::npos) << symbol << ": " << r->Note;
        }
        if (r->Found == 0) {
            EXPECT_EQ(r->Note.find("lines shared with"), std::string::npos) << symbol << ": " << r->Note;
        }
        // Lines that do not count for an element are not found for it.
        for (const LineMatch& line : r->Lines)
            EXPECT_TRUE(line.Found || line.Height == 0) << symbol;
        // A detected element carries a part of the signal; a trace little of it, and says so.
        if (r->Status == ElementStatus::Detected) {
            EXPECT_GE(r->Share, grid.settings.TraceSharePercent / 100) << symbol;
        }
        if (r->Status == ElementStatus::Trace) {
            EXPECT_LT(r->Share, grid.settings.TraceSharePercent / 100) << symbol;
            EXPECT_NE(r->Note.find("a trace: "), std::string::npos) << symbol;
        }
        // An element not found says below which part of the signal it would not show; no other does.
        const size_t below = r->Note.find("below ");
        EXPECT_EQ(below != std::string::npos, r->Status == ElementStatus::NotFound) << symbol << ": " << r->Note;
        if (below != std::string::npos) {
            const double limit = std::stod(r->Note.substr(below + 6));
            EXPECT_GT(limit, 0) << symbol;
            EXPECT_LT(limit, 5) << symbol << ": " << r->Note;
            EXPECT_NE(r->Note.find(" % of the signal", below), std::string::npos) << symbol;
        }
    }
    ExpectConsistent();
}

TEST_F(IdentificationTest, GasLinesAreTheAmbientGasUnlessTheyClearlyExceedIt)
{
    grid.settings.Verdicts = VerdictMode::Verified;
    auto air = Draw({{"Fe", 3000}, {"Cu", 1500}, {"N", 400}, {"O", 400}});
    a = RunIdentification(*air, *elements, grid.settings, false);
    EXPECT_TRUE(DetectedIn(a).count("Fe") && DetectedIn(a).count("Cu"));
    for (const char* gas : {"N", "O"}) {
        const ElementResult* r = a.Find(gas);
        ASSERT_NE(r, nullptr);
        EXPECT_LE(r->Status, ElementStatus::Possible) << gas;
        if (r->Status == ElementStatus::Possible) {
            EXPECT_NE(r->Note.find("from the ambient gas"), std::string::npos) << gas << ": " << r->Note;
        }
    }

    // A spectrum made mostly of nitrogen lines: more than the air around a sample gives.
    auto nitrogen = Draw({{"N", 4000}, {"Cu", 500}});
    a = RunIdentification(*nitrogen, *elements, grid.settings, false);
    ASSERT_EQ(StatusOf("N"), ElementStatus::Detected);
    EXPECT_NE(a.Find("N")->Note.find("more than the ambient gas gives"), std::string::npos);

    // Without an ambient gas the air's lines are the sample's.
    grid.settings.Gas = AmbientGas::None;
    a = RunIdentification(*air, *elements, grid.settings, false);
    for (const auto& r : a.Results)
        EXPECT_EQ(r->Note.find("ambient gas"), std::string::npos) << r->Analyte->Symbol();
}

// A measured LIBS spectrum of the shared test data: "wavelength intensity" lines after one header.
std::unique_ptr<Spectrum> MeasuredSpectrum(const std::string& name)
{
    Acquisition read;
    ReadSpectrumFile((SharedDir() / "testdata/libs" / name).string(), read, {});
    return SpectrumOf(std::move(read));
}

TEST_F(IdentificationTest, BlackMassSetOnMeasuredMeteoriteSpectra)
{
    // Two meteorites: Jiddat al Harasis 267, a mesosiderite (iron-nickel metal and silicates),
    // and Chelyabinsk, a stony chondrite. The grid is the spectrum's own range and point count,
    // as after opening it.
    const struct {
        const char* file;
        std::vector<const char*> detected;
        std::vector<const char*> absent;
    } cases[] = {{"spektras_jah-267-bod01.spa", {"Fe", "Ni", "Mg", "Ca", "Na", "Al"}, {"Li", "C", "F", "Cu", "Zn"}},
                 {"spektras_celjabinsk-bod01.spa", {"Fe", "Mg", "Ca", "Na", "Al"}, {"Li", "C", "F", "Cu", "Zn"}}};
    for (const auto& c : cases) {
        auto sp = MeasuredSpectrum(c.file);
        ASSERT_GT(sp->Count(), 50000) << c.file << ": shared LIBS sample missing";
        grid.Set(sp->WL.front(), sp->WL.back(), sp->Count());
        ProcessSpectrum(*sp, grid.points);
        EnableAll(false);
        a = RunIdentification(*sp, *elements, grid.settings, true);
        EXPECT_TRUE(a.Defaulted);
        EXPECT_GT(a.PeakCount(), 1000) << c.file;
        for (const char* symbol : c.detected)
            EXPECT_EQ(StatusOf(symbol), ElementStatus::Detected) << c.file << " " << symbol;
        for (const char* symbol : c.absent)
            EXPECT_LT(StatusOf(symbol), ElementStatus::Detected) << c.file << " " << symbol;
        EXPECT_EQ(a[0].Analyte->Symbol(), "Fe") << c.file;  // the largest share
        ExpectConsistent();
    }
}

TEST_F(IdentificationTest, AnElementWithoutAStableIsotopeNeedsOverwhelmingEvidence)
{
    // Jiddat al Harasis 267 with every element: a few chance lines of Np and Rn among its thousands
    // of peaks. Verified, they are Possible and say why; with the rule relaxed they are Detected.
    auto sp = MeasuredSpectrum("spektras_jah-267-bod01.spa");
    ASSERT_GT(sp->Count(), 50000);
    grid.Set(sp->WL.front(), sp->WL.back(), sp->Count());
    ProcessSpectrum(*sp, grid.points);
    grid.settings.Verdicts = VerdictMode::Verified;
    a = RunIdentification(*sp, *elements, grid.settings, false);
    for (const char* symbol : {"Fe", "Ni", "Mg"})
        EXPECT_EQ(StatusOf(symbol), ElementStatus::Detected) << symbol;
    for (const char* symbol : {"Np", "Rn"}) {
        EXPECT_EQ(StatusOf(symbol), ElementStatus::Possible) << symbol;
        EXPECT_NE(a.Find(symbol)->Note.find("no stable isotope: Detected only with 6 lines or more"), std::string::npos)
            << symbol << ": " << a.Find(symbol)->Note;
    }
    for (const auto& r : a.Results) {
        if (NoStableIsotope(*r->Analyte)) {
            EXPECT_LT(r->Status, ElementStatus::Trace) << r->Analyte->Symbol();
        }
    }

    // Relaxed, their few chance lines make them detected, as traces.
    EngineParameters relaxed;
    relaxed.Verified.UnstableChance = 1;
    relaxed.Verified.UnstableLines = 0;
    relaxed.Verified.UnstableOwn = 0;
    relaxed.Verified.UnstableOrder = 0;
    a = RunIdentification(*sp, *elements, grid.settings, false, relaxed);
    EXPECT_GE(StatusOf("Np"), ElementStatus::Trace);
    EXPECT_GE(StatusOf("Rn"), ElementStatus::Trace);
}

TEST_F(IdentificationTest, AWeakElementBesideMajorsIsATraceInTheVerifiedVerdictsOnly)
{
    auto sp = Draw({{"Fe", 3000}, {"Cr", 1500}, {"Ni", 1200}, {"Cu", 150}});
    const Identification literal = RunIdentification(*sp, *elements, grid.settings, false);
    for (const auto& r : literal.Results)
        EXPECT_NE(r->Status, ElementStatus::Trace) << r->Analyte->Symbol();
    // Cu carries a few percent of the signal: a trace when traces lie below 10 %.
    grid.settings.Verdicts = VerdictMode::Verified;
    grid.settings.TraceSharePercent = 10;
    a = RunIdentification(*sp, *elements, grid.settings, false);
    ASSERT_EQ(StatusOf("Cu"), ElementStatus::Trace) << a.Find("Cu")->Share;
    EXPECT_NE(a.Find("Cu")->Note.find("a trace: "), std::string::npos);
    for (const char* major : {"Fe", "Cr", "Ni"})
        EXPECT_EQ(StatusOf(major), ElementStatus::Detected) << major;
    // After the detected elements, before the possible ones.
    const auto place = [&](const char* symbol) {
        return std::find_if(a.Results.begin(), a.Results.end(),
                            [&](const auto& r) { return r->Analyte->Symbol() == symbol; }) -
               a.Results.begin();
    };
    EXPECT_GT(place("Cu"), place("Ni"));

    // At a threshold of nothing it is detected.
    grid.settings.TraceSharePercent = 0;
    a = RunIdentification(*sp, *elements, grid.settings, false);
    EXPECT_EQ(StatusOf("Cu"), ElementStatus::Detected);
}

}  // namespace

}  // namespace orvessa
