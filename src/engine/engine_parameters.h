#pragma once
// The thresholds and limits of the identification engine, in one place: what decides a verdict and
// how far the joint fit of the verified verdicts goes. A value handed to RunIdentification; the
// defaults are the engine's own, and the benchmark can try others without touching the stages.

#include <optional>

namespace orvessa {

// The literal verdicts: every element tested on its own against chance.
struct LiteralParameters {
    // Detected from this confidence on, with two found lines where the set has two; Possible from
    // the second one on.
    double DetectedConfidence = 0.95;
    double PossibleConfidence = 0.8;
};

// The verified verdicts: the evidence of every element weighed against the other candidates.
struct VerifiedParameters {
    // Detected from this confidence on, with as many counted lines as a literal detection needs;
    // Possible from the second one on.
    double DetectedConfidence = 0.7;
    double PossibleConfidence = 0.3;
    // A chance of at most this is significant for one element alone; a literal Possible or better
    // whose rate among all the elements tested is above it is "not significant among" them.
    double SignificantChance = 0.2;
    // Only elements at least this likely on their own key lines take part in the joint fit: the
    // others could not be found after it anyway.
    double FitCandidate = 0.5;
    // A peak is an element's when the joint fit gives the element at least this part of it.
    double OwnPart = 0.5;
    // A gas element counts as the sample's when its lines carry at least this part of the fitted
    // signal: more than the gas around a solid sample gives.
    double MoreThanGas = 0.25;
    // An element without a stable isotope is Detected only on overwhelming evidence: a chance
    // among every element tested of at most UnstableChance, at least UnstableLines lines found, at
    // least UnstableOwn of its lines its own and its strongest lines those that show (at least
    // UnstableOrder); else it is Possible at most.
    double UnstableChance = 1e-6;
    int UnstableLines = 6;
    double UnstableOwn = 0.8;
    double UnstableOrder = 0.8;
    // The key lines grow by the up to this many strongest lines of each tested ion, none weaker than
    // the given part of the ion's strongest (they would hardly show even for a major element).
    int StrongestLinesPerIon = 10;
    double LeastOfStrongest = 0.05;
    // The joint fit takes the lines of at least FirstFitLines of their ion's strongest first, then
    // every line that fit lifts above the detection limit, none weaker than LeastFitLines. It stops
    // earlier than the model fit of the plausible elements: it decides, it draws nothing.
    // An element whose lines stand near the noise is found by its whole pattern (FindByPattern): the
    // lines of at least PatternLeast of its ion's strongest, PatternZ noise widths in all, at least
    // PatternMinLines free lines, of its PatternLines strongest free ones four in five (all, for an
    // element not found line by line) showing at PatternPart of the fitted height, the strongest
    // PatternHeight noise widths high.
    double PatternLeast = 0.02;
    double PatternZ = 10;
    int PatternMinLines = 4;
    int PatternLines = 8;
    double PatternPart = 0.3;
    double PatternHeight = 3;  // the strongest free line's fitted height, in noise widths there
    double FirstFitLines = 0.1;
    double LeastFitLines = 0.01;
    int FitSweeps = 400;
    double FitTolerance = 1e-4;
};

struct EngineParameters {
    LiteralParameters Literal;
    VerifiedParameters Verified;
    // The wavelength offset when it is known beforehand (the points of a map share their
    // instrument's): it is used as it is, not searched for.
    std::optional<double> KnownOffset;
};

}  // namespace orvessa
