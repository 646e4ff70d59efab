#include "quantification/stark_density.h"

#include "quantification/half_height.h"
#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvessa {

namespace {

constexpr double kHAlpha = 656.28;
// The fit: FWHM = kWidthAt1e17 (ne / 1e17)^kExponent.
constexpr double kWidthAt1e17 = 0.549;
constexpr double kExponent = 0.67965;
constexpr double kFitUncertainty = 0.10;
// The line is measured within kHalfWindow nm of its centre at first, on a straight baseline through the
// medians of the kFoot nm beyond: room for a width of 2 nm (some 5e17 cm^-3).
constexpr double kHalfWindow = 2.5;
constexpr double kFoot = 1.0;
// Its top within this many nm of the centre, and this many noise widths high.
constexpr double kCentreReach = 0.4;
constexpr double kStandsOut = 10;
// The measured width must exceed the instrument's by this factor: below it the Stark part is noise.
constexpr double kWiderThanInstrument = 1.2;

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// The Lorentzian width within a Voigt profile of full width `voigt` whose Gaussian part has full
// width `gauss` (Olivero and Longbothum's approximation fV = 0.5346 fL + sqrt(0.2166 fL^2 + fG^2),
// solved for fL).
double LorentzianPart(double voigt, double gauss)
{
    const double a = 0.5346 * 0.5346 - 0.2166;
    const double b = -2 * 0.5346 * voigt;
    const double c = voigt * voigt - gauss * gauss;
    const double root = b * b - 4 * a * c;
    if (root < 0)
        return 0;
    return (-b - std::sqrt(root)) / (2 * a);
}

// The line measured within halfWindow nm of its centre.
std::optional<StarkDensity> Measured(const Spectrum& spectrum, double centre, double halfWindow, double instrumentSigma,
                                     double noise)
{
    const Vector& wl = spectrum.WL;
    const Vector& in = spectrum.Int;
    const size_t n = std::min(wl.size(), in.size());
    if (n < 10 || !(noise > 0) || wl.front() > centre - halfWindow - kFoot || wl[n - 1] < centre + halfWindow + kFoot)
        return std::nullopt;

    // The baseline: a straight line through the medians of the two feet.
    std::vector<double> left, right;
    for (size_t k = 0; k < n; ++k) {
        if (wl[k] >= centre - halfWindow - kFoot && wl[k] < centre - halfWindow)
            left.push_back(in[k]);
        else if (wl[k] > centre + halfWindow && wl[k] <= centre + halfWindow + kFoot)
            right.push_back(in[k]);
    }
    if (left.size() < 3 || right.size() < 3)
        return std::nullopt;
    const double x0 = centre - halfWindow - kFoot / 2, y0 = Median(left);
    const double x1 = centre + halfWindow + kFoot / 2, y1 = Median(right);
    std::vector<double> x, y;
    for (size_t k = 0; k < n; ++k)
        if (std::abs(wl[k] - centre) <= halfWindow) {
            x.push_back(wl[k]);
            y.push_back(in[k] - (y0 + (y1 - y0) * (wl[k] - x0) / (x1 - x0)));
        }
    if (x.size() < 10)
        return std::nullopt;

    // The top near the centre, and where the profile falls through half of it on either side.
    size_t top = x.size();
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(x[i] - centre) <= kCentreReach && (top == x.size() || y[i] > y[top]))
            top = i;
    if (top == x.size() || y[top] < kStandsOut * noise)
        return std::nullopt;
    const std::optional<HalfHeight> edges = HalfHeightOf(x, y, top);
    if (!edges)
        return std::nullopt;
    const size_t lo = edges->Left, hi = edges->Right;
    const double width = edges->RightWL - edges->LeftWL;
    const double gauss = 2 * std::sqrt(2 * std::log(2.0)) * instrumentSigma;
    if (!(width > kWiderThanInstrument * gauss))
        return std::nullopt;
    const double stark = LorentzianPart(width, gauss);
    if (!(stark > 0))
        return std::nullopt;

    StarkDensity d;
    d.WidthNm = width;
    d.StarkWidthNm = stark;
    d.ElectronDensity = 1e17 * std::pow(stark / kWidthAt1e17, 1 / kExponent);
    // A crossing moves by the noise over the profile's slope there; the two edges err apart.
    const double slopeLeft = (y[lo + 1] - y[lo]) / (x[lo + 1] - x[lo]);
    const double slopeRight = (y[hi - 1] - y[hi]) / (x[hi] - x[hi - 1]);
    const double widthErr =
        std::hypot(noise / std::max(std::abs(slopeLeft), 1e-300), noise / std::max(std::abs(slopeRight), 1e-300));
    const double relative = std::hypot(widthErr / stark / kExponent, kFitUncertainty);
    d.ElectronDensityErr = d.ElectronDensity * relative;
    return d;
}

}  // namespace

std::optional<StarkDensity> HAlphaDensity(const Spectrum& spectrum, double offset, double instrumentSigma, double noise)
{
    // Measured again with the feet three widths out where the first measure finds a broad line: the
    // Lorentzian's wings would otherwise lift the baseline and narrow the line.
    const double centre = kHAlpha + offset;
    std::optional<StarkDensity> d = Measured(spectrum, centre, kHalfWindow, instrumentSigma, noise);
    if (d && 3 * d->WidthNm > kHalfWindow)
        if (std::optional<StarkDensity> wider = Measured(spectrum, centre, 3 * d->WidthNm, instrumentSigma, noise))
            d = wider;
    return d;
}

}  // namespace orvessa
