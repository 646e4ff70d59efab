/*
 * Fits a logistic regression of whether an element was drawn into the spectrum on five terms taken
 * from its verified-verdict evidence, and prints the coefficients as C++ constants. FitConfidence
 * gathers one row per tested, non-air result of the verified combinations, labels it with whether
 * the spectrum drew that element, and runs Newton steps whose linear systems Solve answers.
 */
#include "confidence_fit.h"

#include "composition.h"
#include "grading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace orvessa::idbench {

namespace {

constexpr size_t kTerms = 5;
using Row = std::array<double, kTerms>;

// The terms, in coefficient order, are a constant 1, the decades of adjusted chance (1e-5 gives 5,
// anything below 1e-12 counts as 12), the counted share, the strong order, and the decades of
// elements tested (0 or 1 gives 0, 100 gives 2).
Row Terms(const ElementOutcome& r)
{
    return {1.0, -std::log10(std::max(r.AdjustedChance, 1e-12)), r.CountedShare, r.StrongOrder,
            std::log10(static_cast<double>(std::max(r.Tested, 1)))};
}

// Solves a x = b for a small symmetric positive definite a (Gaussian elimination with pivoting).
Row Solve(std::array<Row, kTerms> a, Row b)
{
    for (size_t c = 0; c < kTerms; ++c) {
        // Partial pivoting: the row with the largest magnitude in column c is swapped up, together
        // with its right-hand side, before eliminating below it.
        size_t pivot = c;
        for (size_t r = c + 1; r < kTerms; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < kTerms; ++r) {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < kTerms; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    Row x{};
    // Back substitution from the last row up; the unsigned counter decrements before use, so the
    // loop stops after row 0.
    for (size_t c = kTerms; c-- > 0;) {
        double s = b[c];
        for (size_t k = c + 1; k < kTerms; ++k)
            s -= a[c][k] * x[k];
        x[c] = s / a[c][c];
    }
    return x;
}

}  // namespace

ConfidenceModel FitConfidence(const std::vector<DrawnSpectrum>& spectra,
                              const std::vector<std::vector<FileAnalysis>>& analyses)
{
    std::vector<Row> rows;
    std::vector<double> present;
    const auto& combinations = Combinations();
    for (size_t c = 0; c < combinations.size(); ++c) {
        if (combinations[c].Verdicts != VerdictMode::Verified)
            continue;
        for (size_t s = 0; s < spectra.size(); ++s)
            for (const ElementOutcome& r : analyses[c][s].Results)
                if (IsTested(r) && r.Tested > 0 && !IsAirElement(r.Symbol)) {
                    rows.push_back(Terms(r));
                    present.push_back(spectra[s].Find(r.Symbol) != nullptr ? 1.0 : 0.0);
                }
    }
    // Newton's method on the log-likelihood, with a touch of ridge so that separable data stays put.
    constexpr double kRidge = 1e-3;
    Row w{};
    // With no rows the loop never runs and every weight stays 0.
    for (int step = 0; step < 50 && !rows.empty(); ++step) {
        std::array<Row, kTerms> hessian{};
        Row gradient{};
        for (size_t i = 0; i < rows.size(); ++i) {
            double score = 0;
            for (size_t k = 0; k < kTerms; ++k)
                score += w[k] * rows[i][k];
            // The clamp keeps exp from overflowing; a score of 0 gives p = 0.5.
            const double p = 1 / (1 + std::exp(-std::clamp(score, -40.0, 40.0)));
            for (size_t a = 0; a < kTerms; ++a) {
                // The gradient of the log-likelihood is the sum of (label − p) times the row, and
                // the Hessian of its negative is the sum of p(1 − p) times the row's outer
                // product, so the step below is the Newton step H⁻¹ g.
                gradient[a] += (present[i] - p) * rows[i][a];
                for (size_t b = 0; b < kTerms; ++b)
                    hessian[a][b] += p * (1 - p) * rows[i][a] * rows[i][b];
            }
        }
        for (size_t a = 0; a < kTerms; ++a) {
            // The ridge subtracts kRidge·w from the gradient and adds kRidge on the diagonal,
            // keeping the Hessian invertible when the rows are separable.
            gradient[a] -= kRidge * w[a];
            hessian[a][a] += kRidge;
        }
        const Row delta = Solve(hessian, gradient);
        double largest = 0;
        for (size_t k = 0; k < kTerms; ++k) {
            w[k] += delta[k];
            largest = std::max(largest, std::abs(delta[k]));
        }
        // Stops once no weight moves by 1e-9 or more, or after 50 steps.
        if (largest < 1e-9)
            break;
    }
    return {w[0], w[1], w[2], w[3], w[4], rows.size()};
}

void PrintConfidenceModel(std::ostream& out, const ConfidenceModel& m, uint64_t seed)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "Confidence model fitted on %zu verified results (seed %llu), as the program's constants:\n"
                  "constexpr double kIntercept = %.4f;\n"
                  "constexpr double kPerDecadeOfChance = %.4f;\n"
                  "constexpr double kPerCountedShare = %.4f;\n"
                  "constexpr double kPerStrongOrder = %.4f;\n"
                  "constexpr double kPerDecadeOfTested = %.4f;\n\n",
                  m.Results, static_cast<unsigned long long>(seed), m.Intercept, m.PerDecadeOfChance, m.PerCountedShare,
                  m.PerStrongOrder, m.PerDecadeOfTested);
    out << text;
}

}  // namespace orvessa::idbench
