/*
 * Builds per-element calibration curves from measured standards and reads samples off them.
 * Calibrate takes the wavelength span the standards cover together and picks an internal-standard
 * line when one is asked for. For each element it then fits every candidate line's signal, or its
 * ratio to the internal line, against the stated mass % and keeps the fit with the highest R².
 * Predict inverts each curve at the sample's signal by Newton's method and gives a 95 % half width
 * or a reason for refusal. Both read signals through LineSignal and SignalOf, so the window and
 * the ratio rule match at calibration and prediction.
 */
#include "quantification/calibration.h"

#include "base/number_format.h"
#include "elements/element.h"
#include "elements/element_table.h"
#include "elements/ion.h"
#include "elements/roman.h"
#include "spectrum/spectrum.h"

#include <Eigen/Dense>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orvessa {

namespace {

// The lines of an element tried for its curve: its strongest catalogued lines of stages I and II.
constexpr int kTriedLines = 12;
// Example: a line at 324.75 nm with offset 0.02 is read between 324.62 and 324.92 nm.
constexpr double kWindow = 0.15;  // nm either side of a line where its signal is read

struct Candidate {
    double WL = 0;
    std::string Text;
};

std::vector<Candidate> StrongLines(const Element& e, double lo, double hi)
{
    struct Scored {
        double Value;
        Candidate Line;
    };
    std::vector<Scored> all;
    for (const auto& ion : e.Ions) {
        if (ion->Number > 2)
            continue;
        const double scale = ion->Scale(LineMeasure::Intensity);
        for (int i = 0; i < ion->Count(); ++i) {
            const double wl = ion->WL[static_cast<size_t>(i)];
            if (wl < lo || wl > hi)
                continue;
            all.push_back({ion->IntensityObserved[static_cast<size_t>(i)] * scale,
                           {wl, e.Symbol() + " " + IntToRoman(ion->Number) + " " + FormatFixed(wl, 2)}});
        }
    }
    std::sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) { return a.Value > b.Value; });
    std::vector<Candidate> out;
    for (size_t i = 0; i < all.size() && out.size() < static_cast<size_t>(kTriedLines); ++i)
        out.push_back(all[i].Line);
    return out;
}

// Least squares of y on 1, x (, x^2); the coefficients, R² and the residual SD.
struct CurveFit {
    std::vector<double> Coefficients;
    double RSquared = 0;
    double ResidualSd = 0;
};

// Builds the n × (degree + 1) matrix of powers of x and solves it with column-pivoting QR. R² is 0
// when all y are equal and so have no total variance. The residual SD divides by n - degree - 1,
// but never by less than 1: with 3 standards on a line it divides by 1.
CurveFit FitCurve(const std::vector<double>& x, const std::vector<double>& y, int degree)
{
    const int n = static_cast<int>(x.size());
    Eigen::MatrixXd a(n, degree + 1);
    Eigen::VectorXd b(n);
    for (int i = 0; i < n; ++i) {
        for (int p = 0; p <= degree; ++p)
            a(i, p) = std::pow(x[static_cast<size_t>(i)], p);
        b[i] = y[static_cast<size_t>(i)];
    }
    const Eigen::VectorXd c = a.colPivHouseholderQr().solve(b);
    const Eigen::VectorXd residual = b - a * c;
    const double mean = b.mean();
    const double total = (b.array() - mean).square().sum();
    CurveFit fit;
    fit.Coefficients.assign(c.data(), c.data() + c.size());
    fit.RSquared = total > 0 ? 1 - residual.squaredNorm() / total : 0;
    fit.ResidualSd = std::sqrt(residual.squaredNorm() / std::max(1, n - degree - 1));
    return fit;
}

// Coefficients[p] multiplies percent^p, so the number of coefficients fixes the degree.
double CurveAt(const ElementCurve& c, double percent)
{
    double v = 0;
    for (size_t p = 0; p < c.Coefficients.size(); ++p)
        v += c.Coefficients[p] * std::pow(percent, static_cast<double>(p));
    return v;
}

// The derivative of CurveAt, used by Predict's Newton steps, the interval and the limits of
// detection.
double SlopeAt(const ElementCurve& c, double percent)
{
    double v = 0;
    for (size_t p = 1; p < c.Coefficients.size(); ++p)
        v += static_cast<double>(p) * c.Coefficients[p] * std::pow(percent, static_cast<double>(p - 1));
    return v;
}

// The signal of the element's line, over the internal standard's when there is one.
double SignalOf(const Spectrum& s, double offset, double wl, double internalWl)
{
    const double signal = LineSignal(s, wl, offset);
    // An internal wavelength of 0 or less means no internal standard. A reference without signal
    // gives NaN, which Calibrate skips and Predict reports as refused.
    if (internalWl <= 0)
        return signal;
    const double reference = LineSignal(s, internalWl, offset);
    return reference > 0 ? signal / reference : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

// spectrum.WL must be ascending: lower_bound finds the first point at or above the window's start,
// and the loop stops past its end. The maximum starts from 0, so a window with no points, or only
// negative values, returns 0.
double LineSignal(const Spectrum& spectrum, double wl, double offset)
{
    const Vector& x = spectrum.WL;
    const Vector& y = spectrum.BackgroundFree;
    const double c = wl + offset;
    auto it = std::lower_bound(x.begin(), x.end(), c - kWindow);
    double best = 0;
    for (size_t k = static_cast<size_t>(it - x.begin()); k < x.size() && k < y.size() && x[k] <= c + kWindow; ++k)
        best = std::max(best, y[k]);
    return best;
}

CalibrationModel Calibrate(const std::vector<MeasuredStandard>& standards, const ElementTable& lines,
                           const CalibrationOptions& options)
{
    if (options.Degree != 1 && options.Degree != 2)
        throw std::invalid_argument("a calibration curve is linear or quadratic");
    std::vector<std::string> elements = options.Elements;
    // With no elements named, every element that any standard states is calibrated, in the order
    // first met, except the internal standard itself.
    if (elements.empty())
        for (const MeasuredStandard& s : standards)
            for (const auto& [symbol, percent] : s.Percent)
                if (symbol != options.Internal && std::find(elements.begin(), elements.end(), symbol) == elements.end())
                    elements.push_back(symbol);
    if (elements.empty())
        throw std::invalid_argument("the standards state no concentration to calibrate");
    // Degree + 2 standards leave at least one degree of freedom for the residual SD: 3 for a line,
    // 4 for a quadratic.
    const size_t least = static_cast<size_t>(options.Degree) + 2;
    if (standards.size() < least)
        throw std::invalid_argument(std::string("a ") + (options.Degree == 1 ? "linear" : "quadratic") +
                                    " curve needs at least " + std::to_string(least) + " standards, not " +
                                    std::to_string(standards.size()));
    // lo and hi become the lowest first and the highest last wavelength over all standards, the
    // span searched for lines; this takes each WL as ascending.
    double lo = 1e300, hi = -1e300;
    for (const MeasuredStandard& s : standards) {
        if (!s.Measured || s.Measured->WL.empty())
            throw std::invalid_argument("standard " + s.Name + " has no spectrum");
        lo = std::min(lo, s.Measured->WL.front());
        hi = std::max(hi, s.Measured->WL.back());
        for (const std::string& e : elements)
            if (!s.Percent.contains(e))
                throw std::invalid_argument("standard " + s.Name + " has no concentration of " + e);
    }

    // The internal standard's line: its strongest catalogued line with signal in every standard.
    double internalWl = 0;
    std::string internalLine;
    if (!options.Internal.empty()) {
        const Element* e = lines.BySymbol(options.Internal);
        if (!e)
            throw std::invalid_argument("unknown internal standard element " + options.Internal);
        // Candidates come strongest first, so the first line with positive signal in every
        // standard wins.
        for (const Candidate& c : StrongLines(*e, lo, hi)) {
            const bool everywhere = std::all_of(standards.begin(), standards.end(), [&](const MeasuredStandard& s) {
                return LineSignal(*s.Measured, c.WL, s.Offset) > 0;
            });
            if (everywhere) {
                internalWl = c.WL;
                internalLine = c.Text;
                break;
            }
        }
        if (internalWl <= 0)
            throw std::invalid_argument("the internal standard " + options.Internal +
                                        " has no line with signal in every standard");
    }

    CalibrationModel model;
    for (const std::string& symbol : elements) {
        const Element* e = lines.BySymbol(symbol);
        if (!e)
            throw std::invalid_argument("unknown element " + symbol);
        std::vector<double> x;
        for (const MeasuredStandard& s : standards)
            x.push_back(s.Percent.at(symbol));
        const auto [minIt, maxIt] = std::minmax_element(x.begin(), x.end());
        // The negated comparison also catches NaN concentrations. Equal concentrations would leave
        // no slope to fit.
        if (!(*maxIt > *minIt))
            throw std::invalid_argument(symbol + ": the standards' concentrations do not differ");
        std::vector<Candidate> candidates;
        // A chosen line is the only candidate, and its label carries the symbol and wavelength but
        // no ion stage.
        if (const auto chosen = options.LineOf.find(symbol); chosen != options.LineOf.end())
            candidates.push_back({chosen->second, symbol + " " + FormatFixed(chosen->second, 2)});
        else
            candidates = StrongLines(*e, lo, hi);
        // The line whose signal follows the concentrations best.
        ElementCurve best;
        // An R² of -1 marks that no line is accepted yet, so any real fit, even one with R² 0,
        // beats it.
        best.RSquared = -1;
        for (const Candidate& c : candidates) {
            std::vector<double> y;
            for (const MeasuredStandard& s : standards)
                y.push_back(SignalOf(*s.Measured, s.Offset, c.WL, internalWl));
            // A line is dropped when any standard's signal is not finite (a ratio without
            // reference) or when no standard shows positive signal.
            if (!std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); }) ||
                !(*std::max_element(y.begin(), y.end()) > 0))
                continue;
            const CurveFit fit = FitCurve(x, y, options.Degree);
            // A strictly greater R² is needed, so among equal fits the stronger line, met first,
            // stays. A linear curve must rise (C1 > 0); a quadratic is accepted with either sign
            // of C1.
            if (fit.RSquared <= best.RSquared || !(fit.Coefficients[1] > 0 || options.Degree == 2))
                continue;
            best.Symbol = symbol;
            best.LineWL = c.WL;
            best.Line = c.Text;
            best.Internal = options.Internal.empty() ? "" : internalLine;
            best.InternalWL = internalWl;
            best.Degree = options.Degree;
            best.Coefficients = fit.Coefficients;
            best.RSquared = fit.RSquared;
            best.ResidualSd = fit.ResidualSd;
            // The concentrations' mean and spread are kept for Predict's leverage term; they are
            // the same for every candidate of this element.
            double sum = 0, mean = 0, spread = 0;
            for (double v : y)
                sum += v;
            for (double v : x)
                mean += v;
            mean /= static_cast<double>(x.size());
            for (double v : x)
                spread += (v - mean) * (v - mean);
            best.MeanSignal = sum / static_cast<double>(y.size());
            best.MeanPercent = mean;
            best.SpreadPercent = spread;
        }
        if (best.RSquared < 0)
            throw std::invalid_argument(symbol + ": no line of it rises with its concentration in the standards");
        best.MinPercent = *minIt;
        best.MaxPercent = *maxIt;
        best.Standards = static_cast<int>(standards.size());
        const double slope = std::abs(SlopeAt(best, best.MinPercent));
        // The slope at the lowest standard turns signal SDs into mass %. With ResidualSd 0.02 and
        // slope 0.5, the LOD is 0.12 and the LOQ 0.4; a zero slope gives 0 for both.
        best.Lod = slope > 0 ? 3 * best.ResidualSd / slope : 0;
        best.Loq = slope > 0 ? 10 * best.ResidualSd / slope : 0;
        model.Curves.push_back(best);
    }
    return model;
}

std::vector<CalibratedAmount> Predict(const CalibrationModel& model, const Spectrum& sample, double offset)
{
    std::vector<CalibratedAmount> out;
    for (const ElementCurve& c : model.Curves) {
        CalibratedAmount a;
        a.Symbol = c.Symbol;
        a.Line = c.Line;
        const double y = SignalOf(sample, offset, c.LineWL, c.InternalWL);
        // The concentration whose signal the curve gives: Newton's method from the middle of the range.
        double x = c.MeanPercent;
        bool settled = false;
        // The search runs only for a finite signal, for at most 50 steps. On a linear curve the
        // first step lands exactly, and the second, near zero, marks it settled.
        for (int i = 0; i < 50 && std::isfinite(y); ++i) {
            const double slope = SlopeAt(c, x);
            // A zero or NaN slope ends the search unsettled.
            if (!(std::abs(slope) > 0))
                break;
            const double step = (CurveAt(c, x) - y) / slope;
            x -= step;
            // The search has converged when the step is within 1e-9 of x, relative to x, or
            // absolute when |x| is below 1.
            if (std::abs(step) <= 1e-9 * std::max(1.0, std::abs(x))) {
                settled = true;
                break;
            }
        }
        if (!std::isfinite(y)) {
            a.Refused = "the internal standard's line " + c.Internal + " has no signal";
        } else if (!settled) {
            a.Refused = "its signal is not on the curve";
        } else if (x < c.MinPercent || x > c.MaxPercent) {
            // A concentration outside the standards' range gets a reason instead of a number, so
            // the curve is never extrapolated.
            a.Refused = "the sample (" + FormatFixed(x, 2) + " wt%) lies outside the calibrated range " +
                        FormatFixed(c.MinPercent, 2) + " to " + FormatFixed(c.MaxPercent, 2) + " wt%";
        } else {
            a.Percent = x;
            // The inverse prediction's interval: the signal's spread through the curve's slope, with the
            // curve's own uncertainty at x (Student's t with n - degree - 1 degrees of freedom).
            const double n = c.Standards;
            // Example: 5 standards on a line give 3 degrees of freedom and a t near 3.182. The 1 /
            // n and leverage terms widen the interval away from the standards' mean.
            const double dof = std::max(1.0, n - c.Degree - 1);
            const double t = boost::math::quantile(boost::math::students_t(dof), 0.975);
            const double slope = std::abs(SlopeAt(c, x));
            const double leverage =
                c.SpreadPercent > 0 ? (x - c.MeanPercent) * (x - c.MeanPercent) / c.SpreadPercent : 0;
            a.HalfWidth95 = slope > 0 ? t * c.ResidualSd / slope * std::sqrt(1 + 1 / n + leverage) : 0;
        }
        out.push_back(a);
    }
    return out;
}

}  // namespace orvessa
