#pragma once
// What an identification run gives: a result per candidate element, the peaks it looked at and the
// figures of the run.
#include "base/vectors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvessa {

class Element;
class ElementResult;
class Ion;

// Verdict of one element, ordered: later stages compare by order.
// Trace (verified verdicts only): detected, but its lines carry a small part of the signal against
// the majors (a contamination such as Na, Ca or K, or a real trace), shown after the Detected ones.
enum class ElementStatus { OutOfRange = 0, NotFound = 1, Possible = 2, Trace = 3, Detected = 4 };

// "Not found", "Possible", "Trace", "Detected", "Out of range".
std::string StatusText(ElementStatus status);

// One key line of a result.
struct LineMatch {
    const Ion* Emitter = nullptr;  // the line's ion (not owned)
    double WL = 0;                 // catalogue wavelength, without the spectrum's offset
    bool Found = false;
    bool Reversed = false;  // self-absorbed: sits in a dip between two close peaks; counts as found
    double Height = 0;      // matched peak height (larger flank for a reversed line); only when Found
};

// One measured peak inside the data range.
struct AnalysisPeak {
    double WL = 0;
    double Int = 0;
    double Tol = 0;                        // half width of the matching window
    int32_t Index = 0;                     // position in the spectrum's PeakList
    const ElementResult* Owner = nullptr;  // the result the peak is put down to (not owned)
    const Ion* OwnerIon = nullptr;         // and its ion (not owned)
};

// A peak that no plausible element explains.
struct UnassignedPeak {
    double WL = 0;
    double Int = 0;
    std::string Candidates;  // up to three ion names joined by ", "
};

// What a verified verdict rests on.
struct Evidence {
    double Chance = 1;          // of the counted lines to be found at random, for the line sets tried
    double AdjustedChance = 1;  // the same for the number of elements tested (a false-discovery rate)
    double CountedShare = 0;    // part of the key lines that count for the element
    double StrongOrder = 0;     // how well the counted heights follow the line strengths (-1 .. 1)
    int Tested = 0;             // elements tested in the run
};

// Result of one candidate element of a run.
class ElementResult {
public:
    // Tests the element's checked stages I and II, or all its stages I and II when none of them
    // is checked; higher stages never.
    explicit ElementResult(const Element* e);

    const Element* Analyte = nullptr;  // not owned
    std::string Role;                  // black-mass role, "Other" when not in the table
    std::vector<const Ion*> Ions;      // tested stages (not owned)
    std::vector<LineMatch> Lines;      // key lines
    int32_t Outside = 0;               // key lines dropped outside the data range
    Vector Model;                      // fitted contribution on the grid, empty or SpectrumDim long
    const Ion* FitIon = nullptr;
    double Share = 0;              // fraction of the total peak intensity put down to the element
    Vector Signal;                 // part of the signal put down to the element, empty or SpectrumDim long
    const Ion* BestIon = nullptr;  // most significant line set; nullptr for the combined set
    int32_t Found = 0;
    int32_t Expected = 0;
    double Confidence = 0;
    ElementStatus Status = ElementStatus::OutOfRange;
    std::string Note;   // notes separated by "; "
    Evidence Verified;  // with the verified verdicts

    void AddNote(const std::string& s);
    // The strongest found line (the earliest among equals), else the first line, else an empty match.
    LineMatch KeyLine() const;
    // "Fe I 371.99" or "Fe I 371.99 missing"; empty without key lines.
    std::string KeyLineText() const;
    // "3/5 Fe I" or "4/7 Fe I+II"; empty when nothing was testable.
    std::string LinesText() const;
};

using ResultList = std::vector<std::unique_ptr<ElementResult>>;

// Ion name: symbol, blank, Roman stage ("Fe II").
std::string IonName(const Ion* ion);

}  // namespace orvessa
