#pragma once
#include "base/vectors.h"
#include "config/settings.h"
#include "spectrum/wavelength_grid.h"
#include "elements/element_table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Element;
class ElementTable;
class Ion;
class Spectrum;
class ElementResult;

// A range of grid indices, first to last inclusive.
struct GridSpan {
    int first = 0;
    int last = 0;
};

// Verdict of one element, ordered: later stages compare by order.
enum ElementStatus { esOutOfRange = 0, esNotFound = 1, esPossible = 2, esDetected = 3 };

// "Not found", "Possible", "Detected"; any other value gives "Out of range".
std::string StatusText(int status);

// One key line of a result.
struct LineMatch {
    Ion* Emitter = nullptr;  // not owned
    double WL = 0;           // catalogue wavelength, without the spectrum's offset
    bool Found = false;
    bool Reversed = false;   // self-absorbed: sits in a dip between two close peaks; counts as found
    double Height = 0;       // matched peak height (larger flank for a reversed line); only when Found
};

// One measured peak inside the data range.
struct AnalysisPeak {
    double WL = 0;
    double Int = 0;
    double Tol = 0;                     // half width of the matching window
    int32_t Index = 0;                  // position in the spectrum's PeakList
    ElementResult* Owner = nullptr;    // not owned
    Ion* OwnerIon = nullptr;           // not owned
};

// A peak that no plausible element explains.
struct UnassignedPeak {
    double WL = 0;
    double Int = 0;
    std::string Candidates;  // up to three ion names joined by ", "
};

// Result of one candidate element of a run.
class ElementResult {
public:
    // Tests the element's checked stages I and II, or all its stages I and II when none of them
    // is checked; higher stages never.
    explicit ElementResult(Element* e);

    Element* Analyte = nullptr;    // not owned
    std::string Role;               // black-mass role, "Other" when not in the table
    std::vector<Ion*> Ions;        // tested stages (list owned, ions not)
    std::vector<LineMatch> Lines;  // key lines
    int32_t Outside = 0;            // key lines dropped outside the data range
    Vector Model;                  // fitted contribution on the grid, empty or SpectrumDim long
    Ion* FitIon = nullptr;
    double Share = 0;               // fraction of the total peak intensity put down to the element
    Vector Signal;                 // part of y put down to the element, empty or SpectrumDim long
    Ion* BestIon = nullptr;        // most significant line set; nullptr for the combined set
    int32_t Found = 0;
    int32_t Expected = 0;
    double Confidence = 0;
    ElementStatus Status = esOutOfRange;
    std::string Note;               // notes separated by "; "

    void AddNote(const std::string& s);
    // The strongest found line (the earliest among equals), else the first line, else an empty match.
    LineMatch KeyLine() const;
    // "Fe I 371.99" or "Fe I 371.99 missing"; empty without key lines.
    std::string KeyLineText() const;
    // "3/5 Fe I" or "4/7 Fe I+II"; empty when nothing was testable.
    std::string LinesText() const;
};

// Ion name: symbol, blank, Roman stage ("Fe II").
std::string IonName(const Ion* ion);

// One row of the black-mass element table.
struct BlackMassRow {
    const char* Symbol;
    const char* Role;
};
extern const BlackMassRow BlackMassTable[16];

// The identification engine; one instance is reused for every run.
class ElementAnalysis {
public:
    ElementAnalysis();
    ~ElementAnalysis();
    ElementAnalysis(const ElementAnalysis&) = delete;
    ElementAnalysis& operator=(const ElementAnalysis&) = delete;

    // Results of the last run, in their final order (owned).
    std::vector<std::unique_ptr<ElementResult>> Results;

    Spectrum* Source = nullptr;       // not owned; kept until the next run
    double DataMin = 0;
    double DataMax = 0;
    std::vector<AnalysisPeak> Peaks;
    Vector y;                          // copy of the spectrum's Pseudo
    std::map<const Ion*, double> IonMax;  // MaxLineValue cache, emptied at each run
    bool BlackMass = false;
    bool Defaulted = false;
    double Offset = 0;
    double Tolerance = 0;
    double Chance = 0;
    double Accounted = 0;
    double MaxPeak = 0;
    Vector Fitted;
    std::vector<UnassignedPeak> Unassigned;
    const Settings& RunSettings() const { return settings_; }

    int Count() const { return static_cast<int>(Results.size()); }
    ElementResult& operator[](int i) { return *Results.at(static_cast<size_t>(i)); }
    const ElementResult& operator[](int i) const { return *Results.at(static_cast<size_t>(i)); }

    // Analyses the spectrum against the element database; raises nothing: unsuitable input
    // leaves an empty result list.
    void Run(Spectrum* ASpectrum, ElementTable* Elements, const Settings& settings, bool ABlackMass);
    int PeakCount() const { return static_cast<int>(Peaks.size()); }
    // First result whose element symbol equals Symbol exactly; nullptr when none.
    ElementResult* Find(const std::string& Symbol) const;
    // The ion each peak of the spectrum's PeakList is put down to, null for none.
    std::vector<const Ion*> LabelPeaks() const;
    // The cathode chemistry named from the black-mass results.
    std::string Cathode() const;

private:
    Settings settings_;
    WavelengthGrid grid_;

    friend struct ElementAnalysisProbe;  // lets the tests drive single stages

    // Run and peaks.
    void Clear();
    bool InRange(double wl) const { return DataMin <= wl && wl <= DataMax; }
    double PeakTolerance(double wl) const;
    int NearestPeak(double x) const;
    void FindDataRange();
    void CollectPeaks();
    void CreateResults(const ElementTable& Elements);

    // Key lines and offset.
    void CollectLines(ElementResult& r) const;
    void EstimateOffset();
    double OffsetScore(const std::vector<double>& lines, double x) const;
    static constexpr int kTrials = 101;  // trial offsets -0.5, -0.49, ..., 0.5 nm
    std::vector<double> TrialScores(const std::vector<double>& lines) const;

    // Line matching.
    void MatchLines(ElementResult& r) const;
    // Whether a line at x sits in a dip between two close strong peaks; height gets the larger
    // flank height, or 0.
    bool SelfReversed(double x, double& height) const;

    // Significance and status.
    double CoveredFraction(double lo, double hi, double minInt) const;
    void ComputeChance();
    void Score(ElementResult& r) const;
    static ElementStatus Verdict(double confidence, int found, int expected, bool tested);
    void SortResults();

    // Model fit.
    Vector IonModel(const Ion& ion) const;
    // IonModel with the ascending grid ranges outside which it is 0; F is a zero scratch profile.
    void BuildIonModel(const Ion& ion, Vector& M, Vector& F, std::vector<GridSpan>& spans) const;
    void FitModels();

    // Attribution.
    struct Claim {
        bool Direct = false;
        Ion* Emitter = nullptr;
        double Ratio = 0;
        double W = 0;
    };
    void Attribute(const ElementTable& Elements);
    Ion* LineAtPeak(const ElementResult& r, double wl, double tol) const;
    bool CatalogueClaim(const ElementTable& Elements, const std::vector<ElementResult*>& plausible,
                        std::vector<Claim>& claims, double wl, double tol);
    void AddSignal(ElementResult& r, int index, double weight) const;
    double MaxLineValue(const Ion& ion);
    std::string Candidates(const ElementTable& Elements, double x);

    // Black mass.
    bool IsDetected(const std::string& symbol) const;
};
