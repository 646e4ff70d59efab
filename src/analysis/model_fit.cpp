/*
 * Fits the observed signal y as a non-negative sum of one line profile per ion. IonModel builds
 * each ion's profile from Gaussians of width LineSigma over ±3 sigma around each usable line.
 * FitModels builds the Gram matrix of all profiles and their projections on y, solves for the
 * weights, and adds each weighted profile to its element's Model and to Fitted. Every result's
 * Model and FitIon are cleared first, and only results at esPossible or above take part.
 */
#include "analysis/element_analysis.h"

#include "analysis/analysis_math.h"
#include "analysis/ion_lines.h"
#include "core/options.h"

#include <algorithm>
#include <cmath>

TVector TElementAnalysis::IonModel(const TIon& ion) const
{
    // M holds the lines that stand on a peak of y, F all usable lines; M is scaled as a part of
    // the unit-norm F.
    const int dim = Options.SpectrumDim;
    const double sigma = Options.LineSigma;
    const double minWl = Options.MinWaveLength;
    const double step = Options.Step;
    TVector M(static_cast<size_t>(std::max(dim, 0)), 0.0);
    TVector F(M.size(), 0.0);
    const TSpectrum& value = ion.Value();
    const size_t count = LineCount(ion, value);
    for (size_t k = 0; k < count; ++k) {
        if (!(ion.accuracy[k] <= Options.MaxAccuracy))
            continue;
        const double v = value[k];
        const double c = ion.WL[k] + Offset;
        // Grid window of ±3 sigma, clipped to [0, dim-1]. For example, c = 500, sigma 0.1, minWl
        // 400 and step 0.05 give first = floor(99.7 / 0.05) = 1994 and last = ceil(100.3 / 0.05) =
        // 2006.
        const double first = std::max(0.0, std::floor((c - 3 * sigma - minWl) / step));
        const double last = std::min(static_cast<double>(dim - 1), std::ceil((c + 3 * sigma - minWl) / step));
        // The window lies wholly off the grid, so the line adds nothing.
        if (!(first <= last))
            continue;
        const size_t index = static_cast<size_t>(WaveIndex(c));
        // A line enters M only where y is non-zero at its centre index. Lines that y does not show
        // still enlarge F's norm and so scale M down.
        const bool visible = index < y.size() && y[index] != 0;
        for (int j = static_cast<int>(first); j <= static_cast<int>(last); ++j) {
            const double z = (WaveLength(j) - c) / sigma;
            const double g = v * std::exp(-0.5 * z * z);
            F[static_cast<size_t>(j)] += g;
            if (visible)
                M[static_cast<size_t>(j)] += g;
        }
    }
    // Dividing by F's norm rather than M's keeps M's norm at most 1.
    const double norm = std::sqrt(DotProduct(F, F));
    if (norm > 0)
        for (double& m : M)
            m /= norm;
    return M;
}

void TElementAnalysis::FitModels()
{
    for (auto& r : Results) {
        r->Model.clear();
        r->FitIon = nullptr;
    }
    // One unknown per tested ion of every plausible element.
    std::vector<TIon*> ions;
    std::vector<TElementResult*> owners;
    // An element with several tested ions appears once per ion; owners runs parallel to ions.
    for (auto& r : Results)
        if (r->Status >= esPossible)
            for (TIon* ion : r->Ions) {
                ions.push_back(ion);
                owners.push_back(r.get());
            }
    const size_t n = ions.size();
    if (n == 0)
        return;
    const size_t dim = y.size();
    Fitted.assign(dim, 0.0);

    std::vector<TVector> M(n);
    for (size_t i = 0; i < n; ++i)
        M[i] = IonModel(*ions[i]);
    std::vector<TVector> G(n, TVector(n, 0.0));
    TVector b(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        // G is symmetric, so only the upper triangle is computed and then mirrored.
        for (size_t j = i; j < n; ++j)
            G[i][j] = G[j][i] = DotProduct(M[i], M[j]);
        b[i] = DotProduct(M[i], y);
    }
    const TVector x = SolveNonNegative(G, b);

    std::vector<double> area(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        // An ion whose weight is not positive adds nothing and cannot name the fit.
        if (!(x[i] > 0))
            continue;
        TElementResult& r = *owners[i];
        if (r.Model.empty())
            r.Model.assign(dim, 0.0);
        double sum = 0;
        // Also bounded by M[i].size(), since IonModel sizes its vector from SpectrumDim rather
        // than from y.
        for (size_t j = 0; j < dim && j < M[i].size(); ++j) {
            const double part = x[i] * M[i][j];
            r.Model[j] += part;
            Fitted[j] += part;
            sum += M[i][j];
        }
        // The fitted area is the weight times the sum of the profile.
        area[i] = x[i] * sum;
        // The ion whose fitted part has the largest area names the fit.
        size_t current = i;
        // Finds the earlier index of the result's current FitIon so that its area can be compared;
        // current stays i when no ion is set yet.
        if (r.FitIon != nullptr)
            for (size_t e = 0; e < i; ++e)
                if (owners[e] == &r && ions[e] == r.FitIon)
                    current = e;
        if (r.FitIon == nullptr || area[i] > area[current])
            r.FitIon = ions[i];
    }
}
