#pragma once
#include "core/vectors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TElement;
class TElements;
class TIon;
class TSpectra;
class TElementResult;

// A range of grid indices, first to last inclusive.
struct TGridSpan {
    int first = 0;
    int last = 0;
};

// Verdict of one element, ordered: later stages compare by order.
enum TElementStatus { esOutOfRange = 0, esNotFound = 1, esPossible = 2, esDetected = 3 };

// "Not found", "Possible", "Detected"; any other value gives "Out of range".
std::string StatusText(int status);

// One key line of a result.
struct TLineMatch {
    TIon* Ion = nullptr;     // not owned
    double WL = 0;           // catalogue wavelength, without the spectrum's offset
    bool Found = false;
    bool Reversed = false;   // self-absorbed: sits in a dip between two close peaks; counts as found
    double Height = 0;       // matched peak height (larger flank for a reversed line); only when Found
};

// One measured peak inside the data range.
struct TAnalysisPeak {
    double WL = 0;
    double Int = 0;
    double Tol = 0;                     // half width of the matching window
    int32_t Index = 0;                  // position in the spectrum's PeakList
    TElementResult* Owner = nullptr;    // not owned
    TIon* OwnerIon = nullptr;           // not owned
};

// A peak that no plausible element explains.
struct TUnassignedPeak {
    double WL = 0;
    double Int = 0;
    std::string Candidates;  // up to three ion names joined by ", "
};

// Result of one candidate element of a run.
class TElementResult {
public:
    // Tests the element's checked stages I and II, or all its stages I and II when none of them
    // is checked; higher stages never.
    explicit TElementResult(TElement* e);

    TElement* Element = nullptr;    // not owned
    std::string Role;               // black-mass role, "Other" when not in the table
    std::vector<TIon*> Ions;        // tested stages (list owned, ions not)
    std::vector<TLineMatch> Lines;  // key lines
    int32_t Outside = 0;            // key lines dropped outside the data range
    TVector Model;                  // fitted contribution on the grid, empty or SpectrumDim long
    TIon* FitIon = nullptr;
    double Share = 0;               // fraction of the total peak intensity put down to the element
    TVector Signal;                 // part of y put down to the element, empty or SpectrumDim long
    TIon* BestIon = nullptr;        // most significant line set; nullptr for the combined set
    int32_t Found = 0;
    int32_t Expected = 0;
    double Confidence = 0;
    TElementStatus Status = esOutOfRange;
    std::string Note;               // notes separated by "; "

    void AddNote(const std::string& s);
    // The strongest found line (the earliest among equals), else the first line, else an empty match.
    TLineMatch KeyLine() const;
    // "Fe I 371.99" or "Fe I 371.99 missing"; empty without key lines.
    std::string KeyLineText() const;
    // "3/5 Fe I" or "4/7 Fe I+II"; empty when nothing was testable.
    std::string LinesText() const;
};

// Ion name: symbol, blank, Roman stage ("Fe II").
std::string IonName(const TIon* ion);

// One row of the black-mass element table.
struct TBlackMassRow {
    const char* Symbol;
    const char* Role;
};
extern const TBlackMassRow BlackMassTable[16];

// The identification engine; one instance is reused for every run.
class TElementAnalysis {
public:
    TElementAnalysis();
    ~TElementAnalysis();
    TElementAnalysis(const TElementAnalysis&) = delete;
    TElementAnalysis& operator=(const TElementAnalysis&) = delete;

    // Results of the last run, in their final order (owned).
    std::vector<std::unique_ptr<TElementResult>> Results;

    TSpectra* Spectrum = nullptr;       // not owned; kept until the next run
    double DataMin = 0;
    double DataMax = 0;
    std::vector<TAnalysisPeak> Peaks;
    TVector y;                          // copy of the spectrum's Pseudo
    std::map<const TIon*, double> IonMax;  // MaxLineValue cache, emptied at each run
    bool BlackMass = false;
    bool Defaulted = false;
    double Offset = 0;
    double Tolerance = 0;
    double Chance = 0;
    double Accounted = 0;
    double MaxPeak = 0;
    TVector Fitted;
    std::vector<TUnassignedPeak> Unassigned;

    int Count() const { return static_cast<int>(Results.size()); }
    TElementResult& operator[](int i) { return *Results.at(static_cast<size_t>(i)); }
    const TElementResult& operator[](int i) const { return *Results.at(static_cast<size_t>(i)); }

    // Analyses the spectrum against the element database; raises nothing: unsuitable input
    // leaves an empty result list.
    void Run(TSpectra* ASpectrum, TElements* Elements, bool ABlackMass);
    int PeakCount() const { return static_cast<int>(Peaks.size()); }
    // First result whose element symbol equals Symbol exactly; nullptr when none.
    TElementResult* Find(const std::string& Symbol) const;
    // Gives every peak of the spectrum's PeakList its owner line (or nothing).
    void LabelPeaks();
    // The cathode chemistry named from the black-mass results.
    std::string Cathode() const;

private:
    friend struct TElementAnalysisProbe;  // lets the tests drive single stages

    // Run and peaks.
    void Clear();
    bool InRange(double wl) const { return DataMin <= wl && wl <= DataMax; }
    double PeakTolerance(double wl) const;
    int NearestPeak(double x) const;
    void FindDataRange();
    void CollectPeaks();
    void CreateResults(const TElements& Elements);

    // Key lines and offset.
    void CollectLines(TElementResult& r) const;
    void EstimateOffset();
    double OffsetScore(const std::vector<double>& lines, double x) const;
    static constexpr int kTrials = 101;  // trial offsets -0.5, -0.49, ..., 0.5 nm
    std::vector<double> TrialScores(const std::vector<double>& lines) const;

    // Line matching.
    void MatchLines(TElementResult& r) const;
    // Whether a line at x sits in a dip between two close strong peaks; height gets the larger
    // flank height, or 0.
    bool SelfReversed(double x, double& height) const;

    // Significance and status.
    double CoveredFraction(double lo, double hi, double minInt) const;
    void ComputeChance();
    void Score(TElementResult& r) const;
    static TElementStatus Verdict(double confidence, int found, int expected, bool tested);
    void SortResults();

    // Model fit.
    TVector IonModel(const TIon& ion) const;
    // IonModel with the ascending grid ranges outside which it is 0; F is a zero scratch profile.
    void BuildIonModel(const TIon& ion, TVector& M, TVector& F, std::vector<TGridSpan>& spans) const;
    void FitModels();

    // Attribution.
    struct TClaim {
        bool Direct = false;
        TIon* Ion = nullptr;
        double Ratio = 0;
        double W = 0;
    };
    void Attribute(const TElements& Elements);
    TIon* LineAtPeak(const TElementResult& r, double wl, double tol) const;
    bool CatalogueClaim(const TElements& Elements, const std::vector<TElementResult*>& plausible,
                        std::vector<TClaim>& claims, double wl, double tol);
    void AddSignal(TElementResult& r, int index, double weight) const;
    double MaxLineValue(const TIon& ion);
    static int IndexLowerBound(const TElements& Elements, double x);
    std::string Candidates(const TElements& Elements, double x);

    // Black mass.
    bool IsDetected(const std::string& symbol) const;
};
