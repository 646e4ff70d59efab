#include "quantification/spectrum_fit.h"

#include "spectrum/spectrum.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvessa {

namespace {

// Lines weaker than this part of their element's strongest at every temperature the fit may take
// add nothing the noise would not hide.
constexpr double kNegligible = 1e-4;
// What the model cannot know of a real plasma (gradients, line shapes): 5 % of the signal.
constexpr double kModelFloor = 0.05;
// A line reaches this many profile widths to either side.
constexpr double kReach = 5;

// Non-negative least squares on the normal equations (Lawson and Hanson's active set).
Eigen::VectorXd NonNegative(const Eigen::MatrixXd& a, const Eigen::VectorXd& b)
{
    const int n = static_cast<int>(b.size());
    Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
    std::vector<bool> free(static_cast<size_t>(n), false);
    for (int outer = 0; outer < 3 * n + 10; ++outer) {
        const Eigen::VectorXd gradient = b - a * x;
        int best = -1;
        double most = 1e-12 * std::max(1.0, b.cwiseAbs().maxCoeff());
        for (int i = 0; i < n; ++i)
            if (!free[static_cast<size_t>(i)] && gradient[i] > most) {
                most = gradient[i];
                best = i;
            }
        if (best < 0)
            break;
        free[static_cast<size_t>(best)] = true;
        for (int inner = 0; inner < 3 * n + 10; ++inner) {
            std::vector<int> idx;
            for (int i = 0; i < n; ++i)
                if (free[static_cast<size_t>(i)])
                    idx.push_back(i);
            const int k = static_cast<int>(idx.size());
            Eigen::MatrixXd sub(k, k);
            Eigen::VectorXd rhs(k);
            for (int r = 0; r < k; ++r) {
                rhs[r] = b[idx[static_cast<size_t>(r)]];
                for (int c = 0; c < k; ++c)
                    sub(r, c) = a(idx[static_cast<size_t>(r)], idx[static_cast<size_t>(c)]);
            }
            const Eigen::VectorXd z = sub.ldlt().solve(rhs);
            if (z.minCoeff() > 0) {
                x.setZero();
                for (int r = 0; r < k; ++r)
                    x[idx[static_cast<size_t>(r)]] = z[r];
                break;
            }
            // Step towards z as far as every unknown stays non-negative, and free none that reaches 0.
            double alpha = 1;
            for (int r = 0; r < k; ++r) {
                const int i = idx[static_cast<size_t>(r)];
                if (z[r] <= 0 && x[i] - z[r] > 0)
                    alpha = std::min(alpha, x[i] / (x[i] - z[r]));
            }
            for (int r = 0; r < k; ++r) {
                const int i = idx[static_cast<size_t>(r)];
                x[i] += alpha * (z[r] - x[i]);
                if (x[i] <= 1e-300) {
                    x[i] = 0;
                    free[static_cast<size_t>(i)] = false;
                }
            }
        }
    }
    return x;
}

// The noise of the raw intensity from its point-to-point differences (their median absolute
// deviation): free of the lines and the continuum.
double RawNoise(const Spectrum& s)
{
    std::vector<double> d;
    for (size_t k = 0; k + 1 < s.Int.size(); ++k)
        d.push_back(s.Int[k + 1] - s.Int[k]);
    if (d.size() < 10)
        return 1;
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    const double median = d[d.size() / 2];
    for (double& v : d)
        v = std::abs(v - median);
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    const double sigma = d[d.size() / 2] / (std::sqrt(2.0) * 0.674);
    return sigma > 0 ? sigma : 1;
}

// The signal above the continuum: the raw intensity less the median of the points around it that
// hold no line (those where the background-free signal stays within 3 noise widths of 0), so that the
// lines themselves do not lift the continuum the way a running median of all points lets them.
Vector SignalAboveContinuum(const Spectrum& s, double noise)
{
    const size_t n = s.Int.size();
    Vector out(n, 0.0);
    if (s.BackgroundFree.size() < n)
        return out;
    constexpr size_t kHalf = 60;
    std::vector<bool> line(n, false);
    for (size_t k = 0; k < n; ++k)
        if (s.BackgroundFree[k] > 3 * noise)
            for (size_t j = k > 2 ? k - 2 : 0; j < std::min(n, k + 3); ++j)
                line[j] = true;
    std::vector<double> values;
    for (size_t k = 0; k < n; ++k) {
        values.clear();
        for (size_t j = k > kHalf ? k - kHalf : 0; j < std::min(n, k + kHalf + 1); ++j)
            if (!line[j])
                values.push_back(s.Int[j]);
        double continuum = 0;
        if (values.size() >= 5) {
            std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                             values.end());
            continuum = values[values.size() / 2];
        } else {
            continuum = s.Int[k] - s.BackgroundFree[k];
        }
        out[k] = s.Int[k] - continuum;
    }
    return out;
}

}  // namespace

SpectrumFit::SpectrumFit(const Spectrum& spectrum, const AtomicData& atoms, const std::vector<std::string>& elements,
                         double offset, double minWl, double maxWl)
    : spectrum_(spectrum), atoms_(atoms), elements_(elements), offset_(offset), minWl_(minWl), maxWl_(maxWl),
      middle_((minWl + maxWl) / 2), span_(std::max(1e-9, maxWl - minWl)),
      masked_(static_cast<size_t>(spectrum.Count()), false)
{
    // The lines of each element that can show at some temperature of the fit.
    for (size_t e = 0; e < elements_.size(); ++e) {
        std::vector<FitLine> candidates;
        std::vector<double> strongest;
        for (int stage : {1, 2}) {
            const Species* s = atoms_.Find(elements_[e], stage);
            if (!s)
                continue;
            for (const AtomicLine& l : s->Lines)
                if (l.WL + offset_ >= minWl_ && l.WL + offset_ <= maxWl_)
                    candidates.push_back({e, s, &l});
        }
        std::vector<std::vector<double>> emission(candidates.size());
        for (double t : {5000.0, 10000.0, 16000.0}) {
            const PlasmaConditions plasma{t, 1e17};
            const double ratio = IonRatio(atoms_, elements_[e], plasma);
            double top = 0;
            for (size_t i = 0; i < candidates.size(); ++i) {
                const Species* s = candidates[i].From;
                const double share = s->Stage == 1 ? 1 / (1 + ratio) : ratio / (1 + ratio);
                const double v = LineEmission(*candidates[i].Line, share, PartitionFunction(*s, t), t);
                emission[i].push_back(v);
                top = std::max(top, v);
            }
            strongest.push_back(top);
        }
        for (size_t i = 0; i < candidates.size(); ++i) {
            bool shows = false;
            for (size_t t = 0; t < strongest.size(); ++t)
                shows = shows || emission[i][t] >= kNegligible * strongest[t];
            if (shows)
                lines_.push_back(candidates[i]);
        }
    }
    std::sort(lines_.begin(), lines_.end(), [](const FitLine& a, const FitLine& b) { return a.Line->WL < b.Line->WL; });
    for (size_t k = 0; k < masked_.size(); ++k)
        if (k >= spectrum_.BackgroundFree.size() || spectrum_.WL[k] < minWl_ || spectrum_.WL[k] > maxWl_)
            masked_[k] = true;
    noise_ = RawNoise(spectrum_);
    signal_ = SignalAboveContinuum(spectrum_, noise_);
    SelectPoints();
}

void SpectrumFit::SelectPoints()
{
    // The points within the reach of a line of the widest profile the fit may take.
    const double reach = std::max(0.3, kReach * 2 * MeasuredSigma());
    points_.clear();
    const Vector& wl = spectrum_.WL;
    size_t next = 0;  // the first point not yet taken
    for (const FitLine& l : lines_) {
        const double c = l.Line->WL + offset_;
        size_t k = static_cast<size_t>(std::lower_bound(wl.begin(), wl.end(), c - reach) - wl.begin());
        k = std::max(k, next);
        for (; k < wl.size() && wl[k] <= c + reach; ++k)
            if (!masked_[k])
                points_.push_back(k);
        next = std::max(next, k);
    }
}

void SpectrumFit::Mask(double lo, double hi)
{
    for (size_t k = 0; k < masked_.size(); ++k)
        if (spectrum_.WL[k] >= lo && spectrum_.WL[k] <= hi)
            masked_[k] = true;
    SelectPoints();
}

bool SpectrumFit::DensityFixed() const
{
    for (size_t e = 0; e < elements_.size(); ++e) {
        bool stage[3] = {false, false, false};
        for (const FitLine& l : lines_)
            if (l.Element == e)
                stage[l.From->Stage] = true;
        if (stage[1] && stage[2])
            return true;
    }
    return false;
}

double SpectrumFit::MeasuredSigma() const
{
    // The half-height width of the strongest peaks of the background-free signal.
    std::vector<std::pair<double, size_t>> tops;
    const Vector& v = spectrum_.BackgroundFree;
    const Vector& wl = spectrum_.WL;
    for (const Peak& p : spectrum_.PeakList) {
        const size_t k = static_cast<size_t>(std::lower_bound(wl.begin(), wl.end(), p.WL) - wl.begin());
        if (k > 0 && k + 1 < v.size())
            tops.push_back({p.Int, k});
    }
    std::sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<double> widths;
    for (size_t t = 0; t < std::min<size_t>(tops.size(), 30); ++t) {
        size_t k = tops[t].second;
        while (k + 1 < v.size() && v[k + 1] > v[k])
            ++k;
        while (k > 0 && v[k - 1] > v[k])
            --k;
        const double half = v[k] / 2;
        size_t left = k, right = k;
        while (left > 0 && v[left] > half)
            --left;
        while (right + 1 < v.size() && v[right] > half)
            ++right;
        if (left == k || right == k || v[left] > half || v[right] > half)
            continue;
        const auto cross = [&](size_t a, size_t b) {
            return wl[a] + (half - v[a]) * (wl[b] - wl[a]) / (v[b] - v[a]);
        };
        widths.push_back((cross(right, right - 1) - cross(left, left + 1)) / 2.3548);
    }
    if (widths.empty())
        return 0.05;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return std::clamp(widths[widths.size() / 2], 0.005, 1.0);
}

double SpectrumFit::SigmaAt(double wl, const SpectrumFitParameters& at) const
{
    return std::max(0.002, at.Sigma + at.SigmaSlope * (wl - middle_) / span_);
}

std::vector<Vector> SpectrumFit::Basis(const SpectrumFitParameters& at, const std::vector<size_t>* points) const
{
    const std::vector<size_t>& points_ = points ? *points : this->points_;
    const size_t m = points_.size();
    std::vector<Vector> basis(elements_.size(), Vector(m, 0.0));
    // Per element and stage: the share of its atoms and the partition function.
    const PlasmaConditions plasma{at.TemperatureK, std::exp(at.LogDensity)};
    std::vector<std::array<double, 3>> factor(elements_.size(), {0, 0, 0});
    for (size_t e = 0; e < elements_.size(); ++e) {
        const double ratio = IonRatio(atoms_, elements_[e], plasma);
        const bool neutral = atoms_.Find(elements_[e], 1) != nullptr;
        for (int stage : {1, 2}) {
            const Species* s = atoms_.Find(elements_[e], stage);
            if (!s)
                continue;
            const double share = !neutral ? 1.0 : stage == 1 ? 1 / (1 + ratio) : ratio / (1 + ratio);
            factor[e][static_cast<size_t>(stage)] = share / PartitionFunction(*s, at.TemperatureK);
        }
    }
    const Vector& wl = spectrum_.WL;
    const double kt = kBoltzmannEv * at.TemperatureK;
    size_t first = 0;  // the first point in use that a line may still reach
    for (const FitLine& l : lines_) {
        const double c = l.Line->WL + offset_ + at.Shift;
        const double sigma = SigmaAt(c, at);
        const double area = factor[l.Element][static_cast<size_t>(l.From->Stage)] * l.Line->UpperG * l.Line->Aki *
                            std::exp(-l.Line->UpperEv / kt) / (4 * std::numbers::pi);
        const double height = area / (sigma * std::sqrt(2 * std::numbers::pi));
        const double lo = c - kReach * sigma;
        while (first < m && wl[points_[first]] < lo - 1)
            ++first;
        for (size_t i = first; i < m && wl[points_[i]] <= c + kReach * sigma; ++i) {
            const double z = (wl[points_[i]] - c) / sigma;
            if (z >= -kReach)
                basis[l.Element][i] += height * std::exp(-0.5 * z * z);
        }
    }
    return basis;
}

double SpectrumFit::SolveAmounts(SpectrumFitParameters& at) const
{
    const size_t m = points_.size();
    const size_t n = elements_.size();
    const std::vector<Vector> basis = Basis(at);
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<int>(n), static_cast<int>(n));
    Eigen::VectorXd b = Eigen::VectorXd::Zero(static_cast<int>(n));
    double yy = 0;
    for (size_t i = 0; i < m; ++i) {
        const double y = signal_[points_[i]];
        const double w = 1 / (noise_ * noise_ + std::pow(kModelFloor * std::max(0.0, y), 2));
        yy += w * y * y;
        for (size_t p = 0; p < n; ++p) {
            const double bp = basis[p][i];
            if (bp == 0)
                continue;
            b[static_cast<int>(p)] += w * bp * y;
            for (size_t q = p; q < n; ++q)
                a(static_cast<int>(p), static_cast<int>(q)) += w * bp * basis[q][i];
        }
    }
    for (int p = 0; p < static_cast<int>(n); ++p)
        for (int q = 0; q < p; ++q)
            a(p, q) = a(q, p);
    // Scaled to a unit diagonal, so that elements of very different brightness solve alike.
    Eigen::VectorXd scale(static_cast<int>(n));
    for (int p = 0; p < static_cast<int>(n); ++p)
        scale[p] = a(p, p) > 0 ? 1 / std::sqrt(a(p, p)) : 0;
    const Eigen::MatrixXd scaled = scale.asDiagonal() * a * scale.asDiagonal();
    const Eigen::VectorXd x = NonNegative(scaled, scale.asDiagonal() * b);
    at.Amount.assign(n, 0.0);
    for (size_t p = 0; p < n; ++p)
        at.Amount[p] = x[static_cast<int>(p)] * scale[static_cast<int>(p)];
    // The weighted sum of squares y'Wy - 2 c'b + c'Ac.
    const Eigen::VectorXd c = Eigen::Map<const Eigen::VectorXd>(at.Amount.data(), static_cast<int>(n));
    return std::max(0.0, yy - 2 * c.dot(b) + c.dot(a * c));
}

SpectrumFitResult SpectrumFit::Fit(const SpectrumFitParameters& start, bool fitDensity, double minT, double maxT,
                                   int maxIterations) const
{
    // The nonlinear unknowns: T, ln ne (when fitted), the width, its slope and the shift.
    struct Unknown {
        double SpectrumFitParameters::*Field;
        double Lo, Hi, Step;
    };
    std::vector<Unknown> unknowns = {{&SpectrumFitParameters::TemperatureK, 0.5 * minT, 1.5 * maxT, 0}};
    if (fitDensity)
        unknowns.push_back({&SpectrumFitParameters::LogDensity, std::log(1e13), std::log(1e21), 1e-3});
    unknowns.push_back({&SpectrumFitParameters::Sigma, 0.003, 1.0, 0});
    unknowns.push_back({&SpectrumFitParameters::SigmaSlope, -0.5, 0.5, 1e-4});
    unknowns.push_back({&SpectrumFitParameters::Shift, -0.2, 0.2, 1e-4});
    const int n = static_cast<int>(unknowns.size());
    const auto stepOf = [](const Unknown& u, const SpectrumFitParameters& at) {
        return u.Step > 0 ? u.Step : 1e-3 * std::abs(at.*(u.Field));
    };

    SpectrumFitResult result;
    result.Points = static_cast<int>(points_.size());
    SpectrumFitParameters at = start;
    double chi = SolveAmounts(at);
    result.At = at;
    if (points_.empty())
        return result;
    // The weighted residuals at the parameters, the amounts solved for them.
    const auto residuals = [&](SpectrumFitParameters& p, Eigen::VectorXd& r) {
        const double sum = SolveAmounts(p);
        const std::vector<Vector> basis = Basis(p);
        r.resize(static_cast<int>(points_.size()));
        for (size_t k = 0; k < points_.size(); ++k) {
            const double y = signal_[points_[k]];
            double model = 0;
            for (size_t e = 0; e < elements_.size(); ++e)
                model += p.Amount[e] * basis[e][k];
            r[static_cast<int>(k)] = (y - model) / std::sqrt(noise_ * noise_ + std::pow(kModelFloor * std::max(0.0, y), 2));
        }
        return sum;
    };
    Eigen::VectorXd r;
    chi = residuals(at, r);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        // The Jacobian of the residuals by forward differences, the amounts solved again at each.
        Eigen::MatrixXd j(r.size(), n);
        for (int i = 0; i < n; ++i) {
            const Unknown& u = unknowns[static_cast<size_t>(i)];
            const double d = stepOf(u, at);
            SpectrumFitParameters moved = at;
            moved.*(u.Field) += d;
            Eigen::VectorXd rMoved;
            residuals(moved, rMoved);
            j.col(i) = (rMoved - r) / d;
        }
        const Eigen::MatrixXd a = j.transpose() * j;
        const Eigen::VectorXd g = j.transpose() * r;
        bool improved = false;
        bool small = false;
        for (int tries = 0; tries < 12 && !improved; ++tries) {
            Eigen::MatrixXd damped = a;
            for (int i = 0; i < n; ++i)
                damped(i, i) += lambda * std::max(a(i, i), 1e-30);
            const Eigen::VectorXd d = damped.ldlt().solve(-g);
            if (!d.allFinite()) {
                lambda *= 8;
                continue;
            }
            SpectrumFitParameters next = at;
            for (int i = 0; i < n; ++i) {
                const Unknown& u = unknowns[static_cast<size_t>(i)];
                next.*(u.Field) = std::clamp(at.*(u.Field) + d[i], u.Lo, u.Hi);
            }
            Eigen::VectorXd rNext;
            const double chiNext = residuals(next, rNext);
            if (std::isfinite(chiNext) && chiNext < chi) {
                small = chi - chiNext <= 1e-8 * chi;
                at = next;
                r = rNext;
                chi = chiNext;
                lambda = std::max(lambda / 5, 1e-9);
                improved = true;
            } else {
                lambda *= 8;
            }
        }
        if (!improved || small) {
            result.Converged = true;
            break;
        }
    }
    result.At = at;
    const int dof = std::max(1, result.Points - n - static_cast<int>(elements_.size()));
    result.ChiSquare = chi / dof;

    // The errors: the curvature of the sum of squares in all unknowns, the amounts held linear.
    const size_t elements = elements_.size();
    const int total = n + static_cast<int>(elements);
    Eigen::MatrixXd jtj = Eigen::MatrixXd::Zero(total, total);
    {
        const std::vector<Vector> basis = Basis(at);
        std::vector<std::vector<Vector>> shifted(static_cast<size_t>(n));
        std::vector<double> steps(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Unknown& u = unknowns[static_cast<size_t>(i)];
            steps[static_cast<size_t>(i)] = stepOf(u, at);
            SpectrumFitParameters up = at;
            up.*(u.Field) += steps[static_cast<size_t>(i)];
            shifted[static_cast<size_t>(i)] = Basis(up);
        }
        Eigen::VectorXd row(total);
        for (size_t k = 0; k < points_.size(); ++k) {
            const double y = signal_[points_[k]];
            const double w = 1 / (noise_ * noise_ + std::pow(kModelFloor * std::max(0.0, y), 2));
            double model = 0;
            for (size_t e = 0; e < elements; ++e)
                model += at.Amount[e] * basis[e][k];
            for (int i = 0; i < n; ++i) {
                double moved = 0;
                for (size_t e = 0; e < elements; ++e)
                    moved += at.Amount[e] * shifted[static_cast<size_t>(i)][e][k];
                row[i] = (moved - model) / steps[static_cast<size_t>(i)];
            }
            for (size_t e = 0; e < elements; ++e)
                row[n + static_cast<int>(e)] = basis[e][k];
            jtj += w * row * row.transpose();
        }
    }
    const Eigen::MatrixXd covariance =
        jtj.completeOrthogonalDecomposition().pseudoInverse() * std::max(1.0, result.ChiSquare);
    result.TemperatureErr = std::sqrt(std::max(0.0, covariance(0, 0)));
    result.LogDensityErr = fitDensity ? std::sqrt(std::max(0.0, covariance(1, 1))) : 0;
    result.AmountCovariance.assign(elements, std::vector<double>(elements, 0.0));
    for (size_t a = 0; a < elements; ++a)
        for (size_t b = 0; b < elements; ++b)
            result.AmountCovariance[a][b] = covariance(n + static_cast<int>(a), n + static_cast<int>(b));
    return result;
}

void SpectrumFit::RefineContinuum(const SpectrumFitParameters& at)
{
    const size_t n = spectrum_.Int.size();
    std::vector<size_t> all(n);
    for (size_t k = 0; k < n; ++k)
        all[k] = k;
    const std::vector<Vector> basis = Basis(at, &all);
    Vector rest(n);
    for (size_t k = 0; k < n; ++k) {
        double lines = 0;
        for (size_t e = 0; e < elements_.size(); ++e)
            lines += at.Amount[e] * basis[e][k];
        rest[k] = spectrum_.Int[k] - lines;
    }
    constexpr size_t kHalf = 60;
    std::vector<double> window;
    for (size_t k = 0; k < n; ++k) {
        window.assign(rest.begin() + static_cast<std::ptrdiff_t>(k > kHalf ? k - kHalf : 0),
                      rest.begin() + static_cast<std::ptrdiff_t>(std::min(n, k + kHalf + 1)));
        std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2), window.end());
        signal_[k] = spectrum_.Int[k] - window[window.size() / 2];
    }
}

double SpectrumFit::LineArea(const FitLine& line, const SpectrumFitParameters& at) const
{
    const PlasmaConditions plasma{at.TemperatureK, std::exp(at.LogDensity)};
    const double ratio = IonRatio(atoms_, elements_[line.Element], plasma);
    const bool neutral = atoms_.Find(elements_[line.Element], 1) != nullptr;
    const double share = !neutral ? 1.0 : line.From->Stage == 1 ? 1 / (1 + ratio) : ratio / (1 + ratio);
    return at.Amount[line.Element] *
           LineEmission(*line.Line, share, PartitionFunction(*line.From, at.TemperatureK), at.TemperatureK);
}

void SpectrumFit::WindowSums(double lineWl, const SpectrumFitParameters& at, double& measured, double& model,
                             int& points) const
{
    measured = 0;
    model = 0;
    points = 0;
    const double c = lineWl + offset_ + at.Shift;
    const double half = 2 * SigmaAt(c, at);
    const std::vector<Vector> basis = Basis(at);
    for (size_t k = 0; k < points_.size(); ++k) {
        const double wl = spectrum_.WL[points_[k]];
        if (wl < c - half || wl > c + half)
            continue;
        measured += signal_[points_[k]];
        ++points;
        for (size_t e = 0; e < elements_.size(); ++e)
            model += at.Amount[e] * basis[e][k];
    }
}

double SpectrumFit::ElementPartNear(size_t element, double wl, double halfWidth, const SpectrumFitParameters& at) const
{
    const std::vector<Vector> basis = Basis(at);
    double part = 0;
    double all = 0;
    for (size_t k = 0; k < points_.size(); ++k) {
        const double x = spectrum_.WL[points_[k]];
        if (x < wl + offset_ - halfWidth || x > wl + offset_ + halfWidth)
            continue;
        for (size_t e = 0; e < elements_.size(); ++e) {
            const double v = at.Amount[e] * basis[e][k];
            all += v;
            if (e == element)
                part += v;
        }
    }
    return all > 0 ? part / all : 0;
}

}  // namespace orvessa
