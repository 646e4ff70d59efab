#include "quantification/spectrum_fit.h"

#include "base/sliding_median.h"
#include "quantification/half_height.h"
#include "spectrum/spectrum.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orvessa {

namespace {

// Lines weaker than this part of their element's strongest at every temperature the fit may take
// add nothing the noise would not hide.
constexpr double kNegligible = 1e-3;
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
    // The window of point k is k - kHalf .. k + kHalf; it slides one point a step.
    SlidingMedian window;
    for (size_t j = 0; j < std::min(n, kHalf); ++j)
        if (!line[j])
            window.Add(s.Int[j]);
    for (size_t k = 0; k < n; ++k) {
        if (const size_t in = k + kHalf; in < n && !line[in])
            window.Add(s.Int[in]);
        if (k > kHalf && !line[k - kHalf - 1])
            window.Remove(s.Int[k - kHalf - 1]);
        const double continuum = window.Size() >= 5 ? window.Median() : s.Int[k] - s.BackgroundFree[k];
        out[k] = s.Int[k] - continuum;
    }
    return out;
}

}  // namespace

SpectrumFit::SpectrumFit(const Spectrum& spectrum, const AtomicData& atoms, const std::vector<std::string>& elements,
                         double offset, double minWl, double maxWl)
    : spectrum_(spectrum),
      atoms_(atoms),
      elements_(elements),
      offset_(offset),
      minWl_(minWl),
      maxWl_(maxWl),
      middle_((minWl + maxWl) / 2),
      span_(std::max(1e-9, maxWl - minWl)),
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
            double partition[3] = {1, 1, 1};
            for (int stage : {1, 2})
                if (const Species* s = atoms_.Find(elements_[e], stage))
                    partition[stage] = PartitionFunction(*s, t);
            double top = 0;
            for (size_t i = 0; i < candidates.size(); ++i) {
                const Species* s = candidates[i].From;
                const double share = s->Stage == 1 ? 1 / (1 + ratio) : ratio / (1 + ratio);
                const double v = LineEmission(*candidates[i].Line, share, partition[s->Stage], t);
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
    for (const FitLine& l : lines_)
        lineLogGa_.push_back(std::log(l.Line->UpperG * l.Line->Aki / (4 * std::numbers::pi)));
    for (size_t k = 0; k < masked_.size(); ++k)
        if (k >= spectrum_.BackgroundFree.size() || spectrum_.WL[k] < minWl_ || spectrum_.WL[k] > maxWl_)
            masked_[k] = true;
    noise_ = RawNoise(spectrum_);
    signal_ = SignalAboveContinuum(spectrum_, noise_);
    SelectPoints();
}

void SpectrumFit::KeepVisibleLines(const SpectrumFitParameters& at, double fraction)
{
    const Vector areas = LineAreas(at);
    std::vector<FitLine> kept;
    Vector keptLogGa;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const double c = lines_[l].Line->WL + offset_ + at.Shift;
        const double peak = areas[l] / (SigmaAt(c, at) * std::sqrt(2 * std::numbers::pi));
        if (!(at.Amount[lines_[l].Element] > 0) || peak >= fraction * noise_) {
            kept.push_back(lines_[l]);
            keptLogGa.push_back(lineLogGa_[l]);
        }
    }
    lines_ = std::move(kept);
    lineLogGa_ = std::move(keptLogGa);
    boltzmann_ = {};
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
    weight_.assign(signal_.size(), 0.0);
    signalSquares_ = 0;
    for (const size_t k : points_) {
        const double y = std::max(0.0, signal_[k]);
        weight_[k] = 1 / (noise_ * noise_ + kModelFloor * kModelFloor * y * y);
        signalSquares_ += weight_[k] * signal_[k] * signal_[k];
    }
    drawnValid_ = false;
}

std::array<double, 2> SpectrumFit::Partitions(size_t element, double temperatureK) const
{
    for (const Partition& p : partitions_)
        if (p.TemperatureK == temperatureK)
            return p.Values[element];
    Partition& p = partitions_[nextPartition_];
    nextPartition_ = (nextPartition_ + 1) % partitions_.size();
    p.TemperatureK = temperatureK;
    p.Values.assign(elements_.size(), {1, 1});
    for (size_t e = 0; e < elements_.size(); ++e)
        for (int stage : {1, 2})
            if (const Species* s = atoms_.Find(elements_[e], stage))
                p.Values[e][static_cast<size_t>(stage - 1)] = PartitionFunction(*s, temperatureK);
    return p.Values[element];
}

void SpectrumFit::Mask(double lo, double hi)
{
    Mask({{lo, hi}});
}

void SpectrumFit::Mask(const std::vector<std::pair<double, double>>& ranges)
{
    // The points in use are chosen again once, after every range (the wavelengths ascend).
    const Vector& wl = spectrum_.WL;
    const auto end = wl.begin() + static_cast<std::ptrdiff_t>(std::min(wl.size(), masked_.size()));
    for (const auto& [lo, hi] : ranges)
        for (auto it = std::lower_bound(wl.begin(), end, lo); it != end && *it <= hi; ++it)
            masked_[static_cast<size_t>(it - wl.begin())] = true;
    SelectPoints();
}

bool SpectrumFit::ShowsTwoStages() const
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
    if (measuredSigma_ > 0)
        return measuredSigma_;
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
        if (const std::optional<HalfHeight> h = HalfHeightOf(wl, v, k))
            widths.push_back((h->RightWL - h->LeftWL) / 2.3548);
    }
    if (widths.empty())
        return measuredSigma_ = 0.05;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return measuredSigma_ = std::clamp(widths[widths.size() / 2], 0.005, 1.0);
}

double SpectrumFit::SigmaAt(double wl, const SpectrumFitParameters& at) const
{
    return std::max(0.002, at.Sigma + at.SigmaSlope * (wl - middle_) / span_);
}

Vector SpectrumFit::LineFactors(const SpectrumFitParameters& at) const
{
    // Per element and stage: the share of its atoms in the stage over its partition function.
    const double t = at.TemperatureK;
    const double kt = kBoltzmannEv * t;
    const double density = std::exp(at.LogDensity);
    std::vector<std::array<double, 3>> factor(elements_.size(), {0, 0, 0});
    for (size_t e = 0; e < elements_.size(); ++e) {
        const std::array<double, 2> u = Partitions(e, t);
        const Species* neutral = atoms_.Find(elements_[e], 1);
        const double ratio =
            neutral ? kSahaFactor * std::pow(t, 1.5) / density * (u[1] / u[0]) * std::exp(-neutral->IonizationEv / kt)
                    : 0;
        for (int stage : {1, 2}) {
            const double share = !neutral     ? (stage == 2 ? 1.0 : 0.0)
                                 : stage == 1 ? 1 / (1 + ratio)
                                              : ratio / (1 + ratio);
            factor[e][static_cast<size_t>(stage)] = share / u[static_cast<size_t>(stage - 1)];
        }
    }
    const Vector& boltzmann = BoltzmannFactors(t);
    Vector out(lines_.size());
    for (size_t l = 0; l < lines_.size(); ++l)
        out[l] = factor[lines_[l].Element][static_cast<size_t>(lines_[l].From->Stage)] * boltzmann[l];
    return out;
}

const Vector& SpectrumFit::BoltzmannFactors(double temperatureK) const
{
    // A fit asks for a few temperatures again and again (a change of the density alone keeps it).
    for (const Boltzmann& b : boltzmann_)
        if (b.TemperatureK == temperatureK && b.Values.size() == lines_.size())
            return b.Values;
    Boltzmann& b = boltzmann_[nextBoltzmann_];
    nextBoltzmann_ = (nextBoltzmann_ + 1) % boltzmann_.size();
    b.TemperatureK = temperatureK;
    const double kt = kBoltzmannEv * temperatureK;
    b.Values.resize(lines_.size());
    for (size_t l = 0; l < lines_.size(); ++l)
        b.Values[l] = std::exp(lineLogGa_[l] - lines_[l].Line->UpperEv / kt);
    return b.Values;
}

template <typename Add>
void SpectrumFit::DrawLine(size_t l, double area, const SpectrumFitParameters& at, const std::vector<size_t>& use,
                           size_t& first, Add add) const
{
    const Vector& wl = spectrum_.WL;
    const size_t m = use.size();
    const double c = lines_[l].Line->WL + offset_ + at.Shift;
    const double sigma = SigmaAt(c, at);
    const double height = area / (sigma * std::sqrt(2 * std::numbers::pi));
    while (first < m && wl[use[first]] < c - kReach * sigma)
        ++first;
    for (size_t i = first; i < m && wl[use[i]] <= c + kReach * sigma; ++i) {
        const double z = (wl[use[i]] - c) / sigma;
        add(i, height * std::exp(-0.5 * z * z));
    }
}

void SpectrumFit::Draw(const SpectrumFitParameters& at) const
{
    if (drawnValid_ && drawnSigma_ == at.Sigma && drawnSlope_ == at.SigmaSlope && drawnShift_ == at.Shift)
        return;
    drawn_.assign(lines_.size(), {});
    projection_.assign(lines_.size(), 0.0);
    selfProduct_.assign(lines_.size(), 0.0);
    overlaps_.clear();
    size_t first = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
        Drawn& d = drawn_[l];
        DrawLine(l, 1, at, points_, first, [&](size_t, double value) { d.Values.push_back(value); });
        d.First = first;
        for (size_t i = 0; i < d.Values.size(); ++i) {
            const size_t k = points_[d.First + i];
            selfProduct_[l] += Weight(k) * d.Values[i] * d.Values[i];
        }
    }
    Project();
    // The lines are in ascending wavelength and their point ranges follow them closely; a line
    // overlaps the ones after it whose ranges start before its own ends.
    for (size_t a = 0; a < lines_.size(); ++a) {
        const Drawn& da = drawn_[a];
        const size_t end = da.First + da.Values.size();
        for (size_t b = a + 1; b < lines_.size() && drawn_[b].First < end + 2 * kReach; ++b) {
            const Drawn& db = drawn_[b];
            const size_t lo = std::max(da.First, db.First);
            const size_t hi = std::min(end, db.First + db.Values.size());
            double product = 0;
            for (size_t i = lo; i < hi; ++i)
                product += Weight(points_[i]) * da.Values[i - da.First] * db.Values[i - db.First];
            if (product != 0)
                overlaps_.push_back({a, b, product});
        }
    }
    // Grouped by pair of elements in one pass (a counting sort: the draw is redone at every step of
    // the profile's fit).
    const size_t n = elements_.size();
    const auto keyOf = [&](const Overlap& o) { return lines_[o.A].Element * n + lines_[o.B].Element; };
    std::vector<size_t> start(n * n + 1, 0);
    for (const Overlap& o : overlaps_)
        ++start[keyOf(o) + 1];
    for (size_t k = 0; k < n * n; ++k)
        start[k + 1] += start[k];
    pairs_.clear();
    for (size_t k = 0; k < n * n; ++k)
        if (start[k + 1] > start[k])
            pairs_.push_back({static_cast<int>(k / n), static_cast<int>(k % n), start[k], start[k + 1]});
    std::vector<Overlap> grouped(overlaps_.size());
    for (const Overlap& o : overlaps_)
        grouped[start[keyOf(o)]++] = o;
    overlaps_ = std::move(grouped);
    drawnValid_ = true;
    drawnSigma_ = at.Sigma;
    drawnSlope_ = at.SigmaSlope;
    drawnShift_ = at.Shift;
}

std::vector<std::array<double, 2>> SpectrumFit::UnitModelProducts(const SpectrumFitParameters& at,
                                                                  const Vector& signal) const
{
    const Vector factors = LineFactors(at);
    std::vector<std::array<double, 2>> products(elements_.size(), {0.0, 0.0});
    Vector model(points_.size(), 0.0);
    std::vector<size_t> touched;
    for (size_t e = 0; e < elements_.size(); ++e) {
        // As Basis draws it: the element's lines in ascending order, each from its first point in
        // reach; the sums then run over the points touched in ascending order, which adds the same
        // terms as a sum over every point (the others add zeros).
        size_t first = 0;
        touched.clear();
        for (size_t l = 0; l < lines_.size(); ++l)
            if (lines_[l].Element == e)
                DrawLine(l, factors[l], at, points_, first, [&](size_t i, double value) {
                    if (model[i] == 0)
                        touched.push_back(i);
                    model[i] += value;
                });
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (const size_t i : touched) {
            products[e][0] += signal[points_[i]] * model[i];
            products[e][1] += model[i] * model[i];
            model[i] = 0;
        }
    }
    return products;
}

std::vector<Vector> SpectrumFit::Basis(const SpectrumFitParameters& at, const std::vector<size_t>* points) const
{
    const std::vector<size_t>& use = points ? *points : points_;
    std::vector<Vector> basis(elements_.size(), Vector(use.size(), 0.0));
    const Vector factors = LineFactors(at);
    size_t first = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
        Vector& model = basis[lines_[l].Element];
        DrawLine(l, factors[l], at, use, first, [&](size_t i, double value) { model[i] += value; });
    }
    return basis;
}

double SpectrumFit::SolveAmounts(SpectrumFitParameters& at) const
{
    const size_t n = elements_.size();
    at.Amount.assign(n, 0.0);
    if (points_.empty())
        return 0;
    Eigen::MatrixXd a;
    Eigen::VectorXd b;
    NormalEquations(at, a, b);
    // Scaled to a unit diagonal, so that elements of very different brightness solve alike.
    Eigen::VectorXd scale(static_cast<int>(n));
    for (int p = 0; p < static_cast<int>(n); ++p)
        scale[p] = a(p, p) > 0 ? 1 / std::sqrt(a(p, p)) : 0;
    const Eigen::MatrixXd scaled = scale.asDiagonal() * a * scale.asDiagonal();
    const Eigen::VectorXd x = NonNegative(scaled, scale.asDiagonal() * b);
    for (size_t p = 0; p < n; ++p)
        at.Amount[p] = x[static_cast<int>(p)] * scale[static_cast<int>(p)];
    // The weighted sum of squares y'Wy - 2 c'b + c'Ac.
    const Eigen::VectorXd c = Eigen::Map<const Eigen::VectorXd>(at.Amount.data(), static_cast<int>(n));
    return std::max(0.0, signalSquares_ - 2 * c.dot(b) + c.dot(a * c));
}

void SpectrumFit::NormalEquations(const SpectrumFitParameters& at, Eigen::MatrixXd& a, Eigen::VectorXd& b) const
{
    const int n = static_cast<int>(elements_.size());
    Draw(at);
    const Vector factors = LineFactors(at);
    a = Eigen::MatrixXd::Zero(n, n);
    b = Eigen::VectorXd::Zero(n);
    for (size_t l = 0; l < lines_.size(); ++l) {
        const int e = static_cast<int>(lines_[l].Element);
        b[e] += factors[l] * projection_[l];
        a(e, e) += factors[l] * factors[l] * selfProduct_[l];
    }
    for (const ElementPair& pair : pairs_) {
        double sum = 0;
        for (size_t i = pair.Begin; i < pair.End; ++i)
            sum += factors[overlaps_[i].A] * factors[overlaps_[i].B] * overlaps_[i].Product;
        a(pair.A, pair.B) += sum;
        a(pair.B, pair.A) += sum;
    }
}

SpectrumFitResult SpectrumFit::Fit(const SpectrumFitParameters& start, bool fitDensity, double minT, double maxT,
                                   int maxIterations, bool withProfile, bool withErrors) const
{
    struct Unknown {
        double SpectrumFitParameters::*Field;
        double Lo, Hi, Step;
    };
    const Unknown temperature{&SpectrumFitParameters::TemperatureK, 0.5 * minT, 1.5 * maxT, 0};
    const Unknown density{&SpectrumFitParameters::LogDensity, std::log(kLeastDensity), std::log(kMostDensity), 2e-3};
    // The profile stays near the width the peaks show: a profile let grow explains a broad line or
    // the continuum with many weak lines, and every line it widens overlaps many more.
    const double measured = std::max(0.003, MeasuredSigma());
    const Unknown width{&SpectrumFitParameters::Sigma, 0.5 * measured, 2.5 * measured, 0};
    const Unknown slope{&SpectrumFitParameters::SigmaSlope, -1.5 * measured, 1.5 * measured, 2e-4};
    const Unknown shift{&SpectrumFitParameters::Shift, -0.2, 0.2, 2e-4};
    const auto stepOf = [](const Unknown& u, const SpectrumFitParameters& at) {
        return u.Step > 0 ? u.Step : 2e-3 * std::abs(at.*(u.Field));
    };

    SpectrumFitResult result;
    result.Points = static_cast<int>(points_.size());
    SpectrumFitParameters at = start;
    double chi = SolveAmounts(at);
    result.At = at;
    if (points_.empty())
        return result;

    // Newton's method on the sum of squares in a few of the unknowns, its gradient and curvature
    // from values around the point (the amounts solved at each), damped until a step lowers it.
    const auto newton = [&](const std::vector<Unknown>& unknowns, int iterations) {
        const int n = static_cast<int>(unknowns.size());
        double lambda = 1e-3;
        bool settled = false;
        double lastGain = 1;  // the relative fall of the sum of squares in the last step
        for (int iteration = 0; iteration < iterations && !settled; ++iteration) {
            Eigen::VectorXd g(n);
            Eigen::MatrixXd h(n, n);
            std::vector<double> up(static_cast<size_t>(n)), steps(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const Unknown& u = unknowns[static_cast<size_t>(i)];
                const double d = steps[static_cast<size_t>(i)] = stepOf(u, at);
                SpectrumFitParameters plus = at, minus = at;
                plus.*(u.Field) += d;
                minus.*(u.Field) -= d;
                up[static_cast<size_t>(i)] = SolveAmounts(plus);
                const double down = SolveAmounts(minus);
                g[i] = (up[static_cast<size_t>(i)] - down) / (2 * d);
                h(i, i) = (up[static_cast<size_t>(i)] - 2 * chi + down) / (d * d);
            }
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j) {
                    const double di = steps[static_cast<size_t>(i)], dj = steps[static_cast<size_t>(j)];
                    const auto sumStepped = [&](double si, double sj) {
                        SpectrumFitParameters p = at;
                        p.*(unknowns[static_cast<size_t>(i)].Field) += si * di;
                        p.*(unknowns[static_cast<size_t>(j)].Field) += sj * dj;
                        return SolveAmounts(p);
                    };
                    // Central on both sides: the temperature and the density lie along a narrow valley
                    // (the Saha balance ties them), where a one-sided difference's error turns each
                    // step aside and the steps zig-zag down it (ten and more instead of three).
                    h(i, j) = h(j, i) =
                        (sumStepped(1, 1) - sumStepped(1, -1) - sumStepped(-1, 1) + sumStepped(-1, -1)) / (4 * di * dj);
                }
            // A curvature that is not positive is no guide: a step down the gradient instead.
            for (int i = 0; i < n; ++i)
                h(i, i) = std::max(h(i, i), 1e-12 * std::abs(g[i]) / steps[static_cast<size_t>(i)] + 1e-300);
            bool improved = false;
            for (int tries = 0; tries < 10 && !improved; ++tries) {
                Eigen::MatrixXd damped = h;
                for (int i = 0; i < n; ++i)
                    damped(i, i) += lambda * h(i, i);
                Eigen::VectorXd d = damped.ldlt().solve(-g);
                if (!d.allFinite() || d.dot(g) > 0)
                    d = -g.cwiseQuotient(damped.diagonal());
                SpectrumFitParameters next = at;
                for (int i = 0; i < n; ++i) {
                    const Unknown& u = unknowns[static_cast<size_t>(i)];
                    next.*(u.Field) = std::clamp(at.*(u.Field) + d[i], u.Lo, u.Hi);
                }
                const double chiNext = SolveAmounts(next);
                if (std::isfinite(chiNext) && chiNext < chi) {
                    lastGain = (chi - chiNext) / chi;
                    settled = lastGain <= 1e-7;
                    at = next;
                    chi = chiNext;
                    lambda = std::max(lambda / 5, 1e-9);
                    improved = true;
                } else {
                    lambda *= 10;
                }
            }
            if (!improved)
                settled = true;
        }
        // Steps that still gain but little are as good as settled.
        return settled || lastGain < 1e-4;
    };

    // The plasma at the first profile, then the profile, then the plasma again.
    std::vector<Unknown> plasma{temperature};
    if (fitDensity)
        plasma.push_back(density);
    result.Converged = newton(plasma, maxIterations);
    if (withProfile) {
        newton({width, slope, shift}, 4);
        result.Converged = newton(plasma, maxIterations);
    }
    result.At = at;
    const int n = static_cast<int>(plasma.size());
    const int dof = std::max(1, result.Points - n - 3 - static_cast<int>(elements_.size()));
    result.ChiSquare = chi / dof;
    if (!withErrors)
        return result;

    // The errors: half the curvature of the sum of squares in the plasma's unknowns and the amounts
    // is the inverse covariance. d(sum)/d(amounts) = 2 (A c - b): its change with T and ne by
    // differences, and A itself for the amounts.
    const size_t elements = elements_.size();
    const int total = n + static_cast<int>(elements);
    Eigen::MatrixXd hessian = Eigen::MatrixXd::Zero(total, total);
    const Eigen::VectorXd c = Eigen::Map<const Eigen::VectorXd>(at.Amount.data(), static_cast<int>(elements));
    Eigen::MatrixXd a0;
    Eigen::VectorXd b0;
    NormalEquations(at, a0, b0);
    hessian.bottomRightCorner(static_cast<int>(elements), static_cast<int>(elements)) = 2 * a0;
    // The sum of squares at fixed amounts, for the plasma's own curvature.
    const auto fixedSum = [&](const SpectrumFitParameters& p) {
        Eigen::MatrixXd a;
        Eigen::VectorXd b;
        NormalEquations(p, a, b);
        return signalSquares_ - 2 * c.dot(b) + c.dot(a * c);
    };
    for (int i = 0; i < n; ++i) {
        const Unknown& u = plasma[static_cast<size_t>(i)];
        const double d = stepOf(u, at);
        SpectrumFitParameters plus = at, minus = at;
        plus.*(u.Field) += d;
        minus.*(u.Field) -= d;
        Eigen::MatrixXd ap, am;
        Eigen::VectorXd bp, bm;
        NormalEquations(plus, ap, bp);
        NormalEquations(minus, am, bm);
        const Eigen::VectorXd gradPlus = 2 * (ap * c - bp), gradMinus = 2 * (am * c - bm);
        const Eigen::VectorXd mixed = (gradPlus - gradMinus) / (2 * d);
        hessian.block(n, i, static_cast<int>(elements), 1) = mixed;
        hessian.block(i, n, 1, static_cast<int>(elements)) = mixed.transpose();
        for (int j = 0; j <= i; ++j) {
            const Unknown& v = plasma[static_cast<size_t>(j)];
            const double e = stepOf(v, at);
            SpectrumFitParameters pp = at, pm = at, mp = at, mm = at;
            pp.*(u.Field) += d;
            pp.*(v.Field) += e;
            pm.*(u.Field) += d;
            pm.*(v.Field) -= e;
            mp.*(u.Field) -= d;
            mp.*(v.Field) += e;
            mm.*(u.Field) -= d;
            mm.*(v.Field) -= e;
            hessian(i, j) = hessian(j, i) = (fixedSum(pp) - fixedSum(pm) - fixedSum(mp) + fixedSum(mm)) / (4 * d * e);
        }
    }
    Draw(at);
    // Amounts at 0 are held there: no row for them.
    std::vector<int> keep;
    for (int i = 0; i < total; ++i)
        if (i < n || at.Amount[static_cast<size_t>(i - n)] > 0)
            keep.push_back(i);
    Eigen::MatrixXd reduced(static_cast<int>(keep.size()), static_cast<int>(keep.size()));
    for (size_t r = 0; r < keep.size(); ++r)
        for (size_t q = 0; q < keep.size(); ++q)
            reduced(static_cast<int>(r), static_cast<int>(q)) = hessian(keep[r], keep[q]);
    const Eigen::MatrixXd inverse =
        (reduced / 2).completeOrthogonalDecomposition().pseudoInverse() * std::max(1.0, result.ChiSquare);
    Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(total, total);
    for (size_t r = 0; r < keep.size(); ++r)
        for (size_t q = 0; q < keep.size(); ++q)
            covariance(keep[r], keep[q]) = inverse(static_cast<int>(r), static_cast<int>(q));
    result.TemperatureErr = std::sqrt(std::max(0.0, covariance(0, 0)));
    result.LogDensityErr = fitDensity ? std::sqrt(std::max(0.0, covariance(1, 1))) : 0;
    result.AmountCovariance.assign(elements, std::vector<double>(elements, 0.0));
    for (size_t a = 0; a < elements; ++a)
        for (size_t b = 0; b < elements; ++b)
            result.AmountCovariance[a][b] = covariance(n + static_cast<int>(a), n + static_cast<int>(b));
    return result;
}

void SpectrumFit::DrawNoise(unsigned seed)
{
    if (plainSignal_.empty())
        plainSignal_ = signal_;
    signal_ = plainSignal_;
    if (seed != 0) {
        std::mt19937_64 random(seed);
        std::normal_distribution<double> normal(0, noise_);
        for (double& v : signal_)
            v += normal(random);
    }
    // The weights stay those of the measured signal; the sums change with it. The lines' shapes and
    // their overlaps do not depend on the signal: only their products with it are taken again.
    signalSquares_ = 0;
    for (const size_t k : points_)
        signalSquares_ += weight_[k] * signal_[k] * signal_[k];
    if (drawnValid_)
        Project();
}

void SpectrumFit::Project() const
{
    for (size_t l = 0; l < drawn_.size(); ++l) {
        const Drawn& d = drawn_[l];
        double sum = 0;
        for (size_t i = 0; i < d.Values.size(); ++i) {
            const size_t k = points_[d.First + i];
            sum += Weight(k) * d.Values[i] * signal_[k];
        }
        projection_[l] = sum;
    }
}

void SpectrumFit::RefineContinuum(const SpectrumFitParameters& at)
{
    plainSignal_.clear();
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
    // The median of the points within kHalf of each, kept sorted as the window slides.
    constexpr size_t kHalf = 60;
    std::vector<double> window;
    size_t lo = 0, hi = 0;  // the window holds rest[lo .. hi)
    for (size_t k = 0; k < n; ++k) {
        const size_t wantLo = k > kHalf ? k - kHalf : 0;
        const size_t wantHi = std::min(n, k + kHalf + 1);
        for (; hi < wantHi; ++hi)
            window.insert(std::upper_bound(window.begin(), window.end(), rest[hi]), rest[hi]);
        for (; lo < wantLo; ++lo)
            if (const auto it = std::lower_bound(window.begin(), window.end(), rest[lo]); it != window.end())
                window.erase(it);
        signal_[k] = spectrum_.Int[k] - window[window.size() / 2];
    }
    SelectPoints();
}

Vector SpectrumFit::Residual(const SpectrumFitParameters& at) const
{
    const size_t n = signal_.size();
    std::vector<size_t> all(n);
    for (size_t k = 0; k < n; ++k)
        all[k] = k;
    const std::vector<Vector> basis = Basis(at, &all);
    Vector rest = signal_;
    for (size_t e = 0; e < elements_.size(); ++e)
        for (size_t k = 0; k < n; ++k)
            rest[k] -= at.Amount[e] * basis[e][k];
    return rest;
}

Vector SpectrumFit::LineAreas(const SpectrumFitParameters& at) const
{
    Vector areas = LineFactors(at);
    for (size_t l = 0; l < lines_.size(); ++l)
        areas[l] *= at.Amount[lines_[l].Element];
    return areas;
}

void SpectrumFit::WindowSums(double lineWl, const SpectrumFitParameters& at, double& measured, double& model,
                             int& points) const
{
    measured = 0;
    model = 0;
    points = 0;
    const double c = lineWl + offset_ + at.Shift;
    const double half = 2 * SigmaAt(c, at);
    // The model at the window's points only: this runs for every strong line of every round.
    std::vector<size_t> window;
    for (const size_t k : points_)
        if (spectrum_.WL[k] >= c - half && spectrum_.WL[k] <= c + half)
            window.push_back(k);
    const std::vector<Vector> basis = Basis(at, &window);
    for (size_t i = 0; i < window.size(); ++i) {
        measured += signal_[window[i]];
        ++points;
        for (size_t e = 0; e < elements_.size(); ++e)
            model += at.Amount[e] * basis[e][i];
    }
}

std::vector<std::vector<double>> SpectrumFit::PartsNear(const std::vector<double>& wls, double halfWidth,
                                                        const SpectrumFitParameters& at) const
{
    const std::vector<Vector> basis = Basis(at);
    std::vector<std::vector<double>> parts(wls.size(), std::vector<double>(elements_.size(), 0.0));
    const Vector& wl = spectrum_.WL;
    for (size_t w = 0; w < wls.size(); ++w) {
        const double lo = wls[w] + offset_ + at.Shift - halfWidth;
        const double hi = wls[w] + offset_ + at.Shift + halfWidth;
        auto it = std::lower_bound(points_.begin(), points_.end(), lo, [&](size_t k, double x) { return wl[k] < x; });
        for (size_t i = static_cast<size_t>(it - points_.begin()); i < points_.size() && wl[points_[i]] <= hi; ++i)
            for (size_t e = 0; e < elements_.size(); ++e)
                parts[w][e] += at.Amount[e] * basis[e][i];
    }
    return parts;
}

}  // namespace orvessa
