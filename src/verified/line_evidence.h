#pragma once
// What the key lines of a result are worth once the other candidates are taken into account: a
// found line counts for the element only where the joint fit puts most of its peak down to it, and
// the strongest lines of an ion must show at least as often as its weaker ones.
#include "engine/peak_table.h"
#include "verified/explanation_fit.h"

#include <string>
#include <vector>

namespace orvessa {

class Spectrum;
struct Settings;

struct SharedLines {
    std::vector<bool> Counted;         // per key line: found, and most of its peak is the element's
    std::vector<std::string> TakenBy;  // symbols of the elements that take its other found lines
};

// The key lines of member `member` of the fit that count for it: those on a peak of which the fit
// gives the member at least `ownPart`. `atPeaks` is the fit at the peaks.
SharedLines CountOwnLines(const ElementResult& r, size_t member, const ExplanationFit& fit, const FitAtPeaks& atPeaks,
                          const std::vector<const ElementResult*>& members, const PeakTable& peaks, double offset,
                          const WavelengthGrid& grid, double ownPart);

struct StrongLines {
    const Ion* MissingIon = nullptr;  // the strongest missing line of an ion whose weaker lines were
    double MissingWL = 0;             // dropped, when one was
};

// The line database's value of every key line of r (of the catalogue line nearest to it): what the
// two below rank the lines by.
std::vector<double> KeyLineValues(const ElementResult& r, const Settings& settings);

// Ranks every ion's key lines by their `values`, strongest first, and keeps counted only the lines
// inside the longest run from the strongest in which at least half of the lines count: weaker lines
// that count while the stronger ones are missing (or another element's) are no evidence.
StrongLines KeepStrongestFirst(const ElementResult& r, const std::vector<double>& values, std::vector<bool>& counted);

// How well the heights of the counted lines (0 for the others) follow their `values`, for the ion
// that follows them best among those with at least 4 key lines: Kendall's rank correlation, from -1
// to 1; 0 when no ion has 4 key lines.
double StrongOrder(const ElementResult& r, const std::vector<double>& values, const std::vector<bool>& counted);

}  // namespace orvessa
