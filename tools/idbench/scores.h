#pragma once
// The figures of identification quality: how the reported elements compare with the drawn ones,
// over all spectra and element by element, and how well the confidences tell how often an element
// is truly there.
#include <set>
#include <string>
#include <vector>

namespace orvessa::idbench {

// n / d; NaN when d is 0 (a rate of nothing).
double Ratio(double n, double d);

// One spectrum's drawn and reported elements, the ambient gas aside.
struct Outcome {
    std::set<std::string> Truth;
    std::set<std::string> Reported;
};

// Micro-averaged over every element of every spectrum.
struct Summary {
    int Spectra = 0;
    int ExactSets = 0;  // spectra whose reported set equals the drawn one
    long Present = 0;
    long Reported = 0;
    long TruePositives = 0;

    double Precision() const { return Ratio(static_cast<double>(TruePositives), static_cast<double>(Reported)); }
    double Recall() const { return Ratio(static_cast<double>(TruePositives), static_cast<double>(Present)); }
    double F1() const;
    double ExactSetRate() const { return Ratio(ExactSets, Spectra); }
};

Summary Summarise(const std::vector<Outcome>& outcomes);

struct ElementScore {
    std::string Symbol;
    int Present = 0;
    int Reported = 0;
    int TruePositives = 0;

    int FalsePositives() const { return Reported - TruePositives; }
    int Missed() const { return Present - TruePositives; }
    double Precision() const { return Ratio(TruePositives, Reported); }
    double Recall() const { return Ratio(TruePositives, Present); }
};

// Every element drawn or reported at least once: those with the most false positives first, then
// those missed most often, then by symbol.
std::vector<ElementScore> ScoreElements(const std::vector<Outcome>& outcomes);

// One tested result (not out of range): how sure the program was and whether the element was drawn.
struct Graded {
    std::string Status;
    double Confidence;
    bool Present;
};

// A group of graded results: how many, how many truly present, their mean confidence.
struct CalibrationRow {
    std::string Label;
    int Count = 0;
    int Present = 0;
    double ConfidenceSum = 0;

    double PresentRate() const { return Ratio(Present, Count); }
    double MeanConfidence() const { return Ratio(ConfidenceSum, Count); }
};

// A drawn element (the ambient gas aside) with the signal-to-noise of its most prominent line, and
// whether it was reported.
struct Drawn {
    double Snr;
    bool Reported;
};

// Recall by the signal-to-noise of the element's most prominent line, in the bins [0, 3), [3, 10),
// [10, 30), [30, 100), [100, inf): Count drawn, Present reported (ConfidenceSum unused).
std::vector<CalibrationRow> BySignalToNoise(const std::vector<Drawn>& drawn);

// By confidence in the bins [0, 0.5), [0.5, 0.8), [0.8, 0.9), [0.9, 0.95), [0.95, 0.99), [0.99, 1].
std::vector<CalibrationRow> ByConfidence(const std::vector<Graded>& graded);
// By status, in the order Detected, Possible, Not found; a status without results has an empty row.
std::vector<CalibrationRow> ByStatus(const std::vector<Graded>& graded);

}  // namespace orvessa::idbench
