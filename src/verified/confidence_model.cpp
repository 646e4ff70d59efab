/*
 * Turns an element's evidence into a probability with a fixed logistic model: a linear score of
 * five terms, passed through the logistic function.
 */
#include "verified/confidence_model.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// orvessa-idbench --seed 1 --fit: every element and the 22-element pool as candidates.
constexpr double kIntercept = 0.6183;
constexpr double kPerDecadeOfChance = 0.3095;
constexpr double kPerCountedShare = 13.4930;
constexpr double kPerStrongOrder = 0.7695;
constexpr double kPerDecadeOfTested = -2.4136;

}  // namespace

double ConfidenceOf(const Evidence& e)
{
    // The floor of 1e-12 keeps the log finite, so this term is at most 12; a chance of 1e-5 gives
    // 5.
    const double chance = -std::log10(std::max(e.AdjustedChance, 1e-12));
    // Fewer than one tested element counts as one, which gives a log of 0.
    const double tested = std::log10(std::max(e.Tested, 1));
    const double score = kIntercept + kPerDecadeOfChance * chance + kPerCountedShare * e.CountedShare +
                         kPerStrongOrder * e.StrongOrder + kPerDecadeOfTested * tested;
    // Clamping the score to ±40 keeps exp finite for any input.
    return 1 / (1 + std::exp(-std::clamp(score, -40.0, 40.0)));
}

}  // namespace orvessa
