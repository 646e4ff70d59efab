// The quantification of an identified spectrum: the elements to measure, their lines, the plasma
// fit with the lines that do not fit it left out, the uncertainties and the closure.
#include "elements/element.h"
#include "elements/element_presets.h"
#include "engine/identification.h"
#include "plasma/atomic_data.h"
#include "quantification/closure.h"
#include "quantification/line_measurement.h"
#include "quantification/quantification.h"
#include "quantification/spectrometer_response.h"
#include "quantification/spectrum_fit.h"
#include "quantification/stark_density.h"
#include "spectrum/spectrum.h"
#include "verified/ambient_gas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>

namespace orvessa {

namespace {

// The density held where the lines cannot tell it (no element shows both stages): a LIBS plasma's
// usual one, a microsecond after the pulse.
constexpr double kAssumedDensity = 1e17;
// The least peak, in noise widths, of a line the fit keeps once the plasma is first found.
constexpr double kVisible = 0.02;
// How near (in ln ne) the fit's limits a density counts as at the limit.
constexpr double kAtLimit = 0.05;
// A resonance line of a major element (at least this part of the amounts) that reads below this part
// of the model is self-absorbed.
constexpr double kMajor = 0.03;
constexpr double kSelfAbsorbed = 0.7;
// Only the strong lines of an element (at least this part of its strongest) absorb themselves, and
// only a shortfall of this many noise widths counts.
constexpr double kStrongLine = 0.2;
constexpr double kSignificant = 5;
constexpr int kRounds = 3;
// The profile is fitted on the lines whose peak reaches this many noise widths.
constexpr double kProfileLines = 1;
// An element not found but with this many key lines found and this confidence is a candidate when
// no element is detected.
constexpr int kCandidateLines = 2;
constexpr double kCandidateConfidence = 0.15;
// The most a possible element's share of the composition may exceed its share of the light, unless
// its tallest line in the model stands kPlainLine noise widths high: then the lines are plainly
// there, and a stage it is hardly in (Na I in a hot plasma) is the physics, not a doubt.
constexpr double kLeverage = 10;
constexpr double kPlainLine = 30;
// A peak is a point of the Saha-Boltzmann plot when one line makes this part of it in the model.
constexpr double kPlotShare = 0.8;
// An element the identification did not give joins when the residual of the fit holds its whole
// line pattern this many noise widths above nothing.
constexpr double kPatternSigmas = 10;
// ... and each of its strongest lines (up to kPatternLines) that the pattern's amount draws at least
// kPatternVisible noise widths high shows at least kPatternPart of that height, with at least
// kPatternJudged such lines, together kPatternSigmas noise widths high: many weak lines of an absent
// element can gather a residual's chance structure (a continuum a little high under all of them),
// its strongest lines cannot all stand there; and one line alone may be another's.
constexpr size_t kPatternLines = 8;
constexpr double kPatternPart = 0.3;
constexpr double kPatternVisible = 3;
constexpr size_t kPatternJudged = 2;

// The peak height of a line of `area` drawn with the profile's width at the parameters.
double PeakOf(double area, const SpectrumFitParameters& at)
{
    return area / (at.Sigma * std::sqrt(2 * std::numbers::pi));
}

// The elements the identification did not give (nor the ambient gas, nor one without a stable
// isotope) whose whole pattern of lines, as the fitted plasma draws it, stands in what the fit of
// the others leaves unexplained: the residual's projection on the element's model at unit amount is
// kPatternSigmas noise widths above zero. The verdicts weigh lines by catalogued intensities; this
// weighs them as the plasma makes them.
std::vector<std::string> FoundByPattern(const SpectrumFit& fit, const SpectrumFitParameters& at,
                                        const Spectrum& spectrum, const Identification& identification,
                                        const AtomicData& atoms, const std::vector<std::string>& elements,
                                        const std::vector<std::pair<double, double>>& uncovered)
{
    std::vector<std::string> candidates;
    for (const auto& r : identification.Results) {
        if (!r->Analyte || r->Status == ElementStatus::OutOfRange)
            continue;
        const std::string& symbol = r->Analyte->Symbol();
        if (std::find(elements.begin(), elements.end(), symbol) == elements.end() &&
            !IsGasElement(identification.Gas, symbol) && !NoStableIsotope(*r->Analyte) && atoms.HasLines(symbol))
            candidates.push_back(symbol);
    }
    std::vector<std::string> found;
    if (candidates.empty())
        return found;
    // Every candidate's model in one: the points are those near any candidate's lines, and each
    // model is nothing away from its own.
    SpectrumFit all(spectrum, atoms, candidates, identification.Offset, identification.Peaks.Range.Min,
                    identification.Peaks.Range.Max);
    // The ambient gas is not in the fit, so its lines stand in the residual: no pattern is weighed
    // on the peaks the identification gives to it, nor where the response does not reach.
    std::vector<std::pair<double, double>> hidden = uncovered;
    for (const AnalysisPeak& peak : identification.Peaks.List)
        if (peak.Owner && peak.Owner->Analyte && IsGasElement(identification.Gas, peak.Owner->Analyte->Symbol()))
            hidden.push_back({peak.WL - 3 * at.Sigma, peak.WL + 3 * at.Sigma});
    all.Mask(hidden);
    const auto unseen = [&](double lineWl) {
        const double x = lineWl + identification.Offset + at.Shift;
        return std::any_of(hidden.begin(), hidden.end(), [&](const auto& w) { return x >= w.first && x <= w.second; });
    };
    const Vector residual = fit.Residual(at);
    const std::vector<std::array<double, 2>> products = all.UnitModelProducts(at, residual);
    const double noise = fit.Noise();
    SpectrumFitParameters unit = at;
    unit.Amount.assign(candidates.size(), 1.0);
    const Vector areas = all.LineAreas(unit);
    const Vector& wl = spectrum.WL;
    const auto residualAt = [&](double lineWl) {
        const double x = lineWl + identification.Offset + at.Shift;
        const auto it = std::lower_bound(wl.begin(), wl.end(), x);
        if (it == wl.end())
            return residual.back();
        if (it != wl.begin() && x - *(it - 1) < *it - x)
            return residual[static_cast<size_t>(it - 1 - wl.begin())];
        return residual[static_cast<size_t>(it - wl.begin())];
    };
    for (size_t c = 0; c < candidates.size(); ++c) {
        const auto [rb, bb] = products[c];
        if (!(bb > 0) || rb / (noise * std::sqrt(bb)) < kPatternSigmas)
            continue;
        const double amount = rb / bb;
        std::vector<std::pair<double, double>> strongest;  // peak height at unit amount, wavelength
        for (size_t l = 0; l < all.Lines().size(); ++l)
            if (all.Lines()[l].Element == c) {
                const double w = all.Lines()[l].Line->WL;
                strongest.push_back({PeakOf(areas[l], at), w});
            }
        const size_t top = std::min(kPatternLines, strongest.size());
        std::partial_sort(strongest.begin(), strongest.begin() + static_cast<std::ptrdiff_t>(top), strongest.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        // A line the pattern draws within the noise may read anything there: it is not judged.
        bool allShow = true;
        size_t judged = 0;
        double judgedHeight = 0;  // the judged lines' heights together, in noise widths
        for (size_t i = 0; i < top && allShow; ++i) {
            const double expected = amount * strongest[i].first;
            if (expected < kPatternVisible * noise || unseen(strongest[i].second))
                continue;
            ++judged;
            judgedHeight += expected / noise;
            allShow = residualAt(strongest[i].second) >= kPatternPart * expected;
        }
        allShow = allShow && judged >= kPatternJudged && judgedHeight >= kPatternSigmas;
        if (allShow)
            found.push_back(candidates[c]);
    }
    return found;
}

// What every run of one spectrum's quantification shares.
struct Inputs {
    const Spectrum& Measured;  // divided by the spectrometer's response, when one is given
    const Identification& Found;
    const AtomicData& Atoms;
    const Settings& Chosen;
    std::vector<std::pair<double, double>> Uncovered;  // the wavelengths the response does not reach
};

// The quantification of the identified elements and of `byPattern`, from the plasma and profile of
// `warm` when given (else from a search). With `lookForMore` it looks for more elements by their
// pattern once the first fit settles, and then runs again with them from that fit, or from a
// search when that fails.
Quantification QuantifyWith(const Inputs& in, const std::vector<std::string>& byPattern,
                            const SpectrumFitParameters* warm, bool lookForMore);

// The spectrum divided by the sensitivity at every point: the light the plasma emitted, on the
// scale of the sensitivity's mean.
void DivideByResponse(Spectrum& s, const SpectrometerResponse& response)
{
    for (size_t k = 0; k < s.WL.size(); ++k) {
        const double r = response.At(s.WL[k]);
        for (Vector* v : {&s.Int, &s.BackgroundFree, &s.Peaks})
            if (k < v->size())
                (*v)[k] /= r;
    }
    for (Peak& p : s.PeakList)
        p.Int /= response.At(p.WL);
}

}  // namespace

Quantification Quantify(const Spectrum& spectrum, const Identification& identification, const AtomicData& atoms,
                        const Settings& settings, const SpectrometerResponse* response)
{
    if (!response)
        return QuantifyWith({spectrum, identification, atoms, settings, {}}, {}, nullptr, true);
    Spectrum corrected;
    corrected.Assign(spectrum);
    DivideByResponse(corrected, *response);
    std::vector<std::pair<double, double>> uncovered;
    if (!spectrum.WL.empty() && spectrum.WL.front() < response->First())
        uncovered.push_back({spectrum.WL.front() - 1, response->First()});
    if (!spectrum.WL.empty() && spectrum.WL.back() > response->Last())
        uncovered.push_back({response->Last(), spectrum.WL.back() + 1});
    Quantification q = QuantifyWith({corrected, identification, atoms, settings, uncovered}, {}, nullptr, true);
    q.ResponseCorrected = true;
    return q;
}

namespace {

Quantification QuantifyWith(const Inputs& in, const std::vector<std::string>& byPattern,
                            const SpectrumFitParameters* warm, bool lookForMore)
{
    const Spectrum& spectrum = in.Measured;
    const Identification& identification = in.Found;
    const AtomicData& atoms = in.Atoms;
    const Settings& settings = in.Chosen;
    Quantification q;
    q.Closing = settings.QuantityClosure;
    if (!(settings.MinTemperatureK < settings.MaxTemperatureK)) {
        q.Reason = "the lowest temperature of the settings is not below the highest";
        return q;
    }

    // The detected and possible elements of the sample, without the ambient gas's. Only when none is
    // detected do the elements not found whose key lines partly show join as possible ones: the
    // verdicts weigh lines by catalogued intensities, which a hot plasma's majors (Cu, Al, Na) do not
    // always follow, but in a spectrum of many lines such elements are mostly chance.
    std::vector<std::string> elements;
    std::set<std::string> possibleOnly;
    const auto wanted = [&](const ElementResult& r, bool notFoundToo) {
        if (!r.Analyte || IsGasElement(identification.Gas, r.Analyte->Symbol()))
            return false;
        return r.Status >= ElementStatus::Possible ||
               (notFoundToo && r.Status == ElementStatus::NotFound && r.Found >= kCandidateLines &&
                r.Confidence >= kCandidateConfidence && atoms.HasLines(r.Analyte->Symbol()));
    };
    const bool anyDetected =
        std::any_of(identification.Results.begin(), identification.Results.end(), [&](const auto& r) {
            return wanted(*r, false) && r->Status >= ElementStatus::Trace && atoms.HasLines(r->Analyte->Symbol());
        });
    const auto foundByPattern = [&](const ElementResult& r) {
        return r.Analyte && std::find(byPattern.begin(), byPattern.end(), r.Analyte->Symbol()) != byPattern.end();
    };
    for (const auto& r : identification.Results) {
        if (!wanted(*r, !anyDetected) && !foundByPattern(*r))
            continue;
        const std::string& symbol = r->Analyte->Symbol();
        if (!atoms.HasLines(symbol)) {
            q.NotQuantified.push_back(symbol + " (no transition probabilities)");
            continue;
        }
        elements.push_back(symbol);
        // An element its pattern found has shown its strongest lines where the plasma draws them:
        // few lines for its mass are then the physics (Zn I at 8 000 K), not a doubt.
        if (r->Status < ElementStatus::Trace && !foundByPattern(*r))
            possibleOnly.insert(symbol);
    }

    // Measure; an element without a usable line leaves the list and the lines are measured again.
    LineMeasurement measured;
    for (;;) {
        measured = MeasureLines(spectrum, identification.Peaks, identification.Offset, atoms, elements);
        std::vector<bool> seen(elements.size(), false);
        for (const MeasuredPeak& p : measured.Peaks)
            if (p.Area > 0)
                for (const LineInPeak& l : p.Lines)
                    seen[l.Element] = true;
        std::vector<std::string> kept;
        for (size_t e = 0; e < elements.size(); ++e)
            if (seen[e])
                kept.push_back(elements[e]);
            else
                q.NotQuantified.push_back(elements[e] + " (no usable line)");
        if (kept.size() == elements.size())
            break;
        elements = kept;
    }
    q.LeftOut = measured.LeftOut;
    if (elements.empty()) {
        q.Reason = "no detected element has usable lines of known transition probability";
        return q;
    }

    // The peaks the spectrum's own lines may not be measured on.
    SpectrumFit fit(spectrum, atoms, elements, identification.Offset, identification.Peaks.Range.Min,
                    identification.Peaks.Range.Max);
    const double sigma = fit.MeasuredSigma();
    std::vector<std::pair<double, double>> windows;
    for (const LineLeftOut& l : measured.LeftOut)
        windows.push_back({l.WL + identification.Offset - 3 * sigma, l.WL + identification.Offset + 3 * sigma});
    fit.Mask(windows);
    fit.Mask(in.Uncovered);

    // Where the model first fits best on a grid of temperatures (and densities, where the lines can
    // tell them), then the fit from there.
    // The density from the Stark width of H-alpha where that line stands out: hydrogen's broadening
    // needs no atomic data of the sample, and it holds the density while the lines give the rest.
    const std::optional<StarkDensity> stark = HAlphaDensity(spectrum, identification.Offset, sigma, fit.Noise());
    const double heldDensity = stark ? stark->ElectronDensity : kAssumedDensity;
    bool densityFree = !stark && fit.ShowsTwoStages();  // fitted, else held
    SpectrumFitParameters start{0, std::log(heldDensity), sigma, 0, 0, {}};
    double best = -1;
    if (warm) {
        // Run again with more elements: the plasma and the profile are those of the first fit.
        start = *warm;
        start.Amount.clear();
        if (!densityFree)
            start.LogDensity = std::log(heldDensity);
    }
    // The densities tried: 1e15 to 3e18 where the lines tell them, else the one held.
    std::vector<double> logDensities{std::log(heldDensity)};
    if (densityFree) {
        logDensities.clear();
        for (double d = 15; d <= 18.51; d += 0.5)
            logDensities.push_back(d * std::log(10.0));
    }
    for (double t = 4000; !warm && t <= 21000; t *= 1.1)
        for (const double logDensity : logDensities) {
            SpectrumFitParameters trial = start;
            trial.TemperatureK = t;
            trial.LogDensity = logDensity;
            const double chi = fit.SolveAmounts(trial);
            if (best < 0 || chi < best) {
                best = chi;
                start.TemperatureK = t;
                start.LogDensity = trial.LogDensity;
            }
        }
    // The plasma, then the profile, then the plasma again. The profile comes from the lines that
    // stand above the noise (they alone shape it), where a draw costs a fraction of one of every line.
    SpectrumFitResult result =
        fit.Fit(start, densityFree, settings.MinTemperatureK, settings.MaxTemperatureK, 40, false);
    if (!warm) {
        SpectrumFit strong = fit;
        strong.KeepVisibleLines(result.At, kProfileLines);
        const SpectrumFitResult shaped =
            strong.Fit(result.At, densityFree, settings.MinTemperatureK, settings.MaxTemperatureK, 0, true, false);
        SpectrumFitParameters next = result.At;
        next.Sigma = shaped.At.Sigma;
        next.SigmaSlope = shaped.At.SigmaSlope;
        next.Shift = shaped.At.Shift;
        result = fit.Fit(next, densityFree, settings.MinTemperatureK, settings.MaxTemperatureK, 40, false);
    }
    fit.KeepVisibleLines(result.At, kVisible);
    // The continuum drawn again under the fitted lines, twice.
    for (int round = 0; round < 2; ++round) {
        fit.RefineContinuum(result.At);
        // The profile settled in the first fit; the plasma and the amounts follow the continuum.
        result = fit.Fit(result.At, densityFree, settings.MinTemperatureK, settings.MaxTemperatureK, 40, false);
    }
    if (lookForMore) {
        std::vector<std::string> more =
            FoundByPattern(fit, result.At, spectrum, identification, atoms, elements, in.Uncovered);
        if (!more.empty()) {
            Quantification again = QuantifyWith(in, more, &result.At, false);
            if (!again.Quantified)
                again = QuantifyWith(in, more, nullptr, false);
            again.FoundByPattern = std::move(more);
            return again;
        }
    }

    // The strong resonance lines of the majors that read clearly lower than the model: self-absorbed,
    // left out.
    for (int round = 0; round < kRounds; ++round) {
        double total = 0;
        for (double a : result.At.Amount)
            total += a;
        const Vector areas = fit.LineAreas(result.At);
        std::vector<double> strongest(elements.size(), 0.0);
        for (size_t i = 0; i < fit.Lines().size(); ++i)
            strongest[fit.Lines()[i].Element] = std::max(strongest[fit.Lines()[i].Element], areas[i]);
        bool changed = false;
        for (size_t i = 0; i < fit.Lines().size(); ++i) {
            const SpectrumFit::FitLine& l = fit.Lines()[i];
            if (!(l.Line->Resonance || l.Line->LowerEv < 0.1) || total <= 0 ||
                result.At.Amount[l.Element] / total < kMajor || areas[i] < kStrongLine * strongest[l.Element])
                continue;
            double measuredSum = 0, modelSum = 0;
            int points = 0;
            fit.WindowSums(l.Line->WL, result.At, measuredSum, modelSum, points);
            const bool clearly = modelSum - measuredSum > kSignificant * fit.Noise() * std::sqrt(std::max(points, 1));
            if (modelSum > 0 && measuredSum < kSelfAbsorbed * modelSum && clearly) {
                const double c = l.Line->WL + identification.Offset + result.At.Shift;
                fit.Mask(c - 3 * result.At.Sigma, c + 3 * result.At.Sigma);
                q.LeftOut.push_back({l.From->Symbol, l.From->Stage, l.Line->WL, "self-absorbed"});
                changed = true;
            }
        }
        if (!changed)
            break;
        result = fit.Fit(result.At, densityFree, settings.MinTemperatureK, settings.MaxTemperatureK, 40, false);
    }

    // A density at the fit's limits is no measurement (the lines of the two stages disagree, or
    // self-absorption bends them): the usual one is assumed and the temperature fitted again.
    bool densityAtLimit = false;
    if (densityFree && (result.At.LogDensity < std::log(SpectrumFit::kLeastDensity) + kAtLimit ||
                        result.At.LogDensity > std::log(SpectrumFit::kMostDensity) - kAtLimit)) {
        densityFree = false;
        densityAtLimit = true;
        result.At.LogDensity = std::log(kAssumedDensity);
        result = fit.Fit(result.At, false, settings.MinTemperatureK, settings.MaxTemperatureK, 40, false);
    }

    const SpectrumFitParameters& at = result.At;
    q.TemperatureK = at.TemperatureK;
    q.TemperatureErrK = result.TemperatureErr;
    q.ElectronDensity = std::exp(at.LogDensity);
    q.ElectronDensityErr = stark         ? stark->ElectronDensityErr
                           : densityFree ? q.ElectronDensity * result.LogDensityErr
                                         : 0;
    q.DensityFrom = stark            ? "Stark width of H-alpha"
                    : densityFree    ? "Saha balance"
                    : densityAtLimit ? "assumed: the Saha balance ran to a limit"
                                     : "assumed: no element shows two stages";
    if (result.Points < 10) {
        q.Reason = "too few points of the elements' lines to fit";
        return q;
    }
    if (at.TemperatureK < settings.MinTemperatureK || at.TemperatureK > settings.MaxTemperatureK) {
        q.Reason = "the temperature found (" + std::to_string(static_cast<long>(std::lround(at.TemperatureK))) +
                   " K) is outside the limits of the settings";
        return q;
    }

    // The composition and its uncertainty: d(share_i)/d(amount_k) = share_i (delta_ik - share_k) / amount_k.
    const size_t n = elements.size();
    // A possible element whose share of the composition is many times its share of the light rests
    // on a few weak lines of a stage it is hardly in (a Cs II line at 6000 K): it stays in the fit,
    // so that its lines do not lift another element's, but leaves the composition.
    std::set<std::string> leftOut;
    {
        std::vector<ElementShare> all(n);
        for (size_t e = 0; e < n; ++e)
            all[e].Symbol = elements[e];
        Close(all, at.Amount, atoms, settings.QuantityClosure);
        const Vector areas = fit.LineAreas(at);
        std::vector<double> light(n, 0.0);
        double totalLight = 0;
        for (size_t i = 0; i < fit.Lines().size(); ++i) {
            light[fit.Lines()[i].Element] += areas[i];
            totalLight += areas[i];
        }
        // Each element's tallest line in the model, in noise widths.
        std::vector<double> tallest(n, 0.0);
        for (size_t i = 0; i < fit.Lines().size(); ++i) {
            const size_t e = fit.Lines()[i].Element;
            tallest[e] = std::max(tallest[e], PeakOf(areas[i], at) / fit.Noise());
        }
        for (size_t e = 0; e < n; ++e)
            if (possibleOnly.contains(elements[e]) && tallest[e] < kPlainLine &&
                !(all[e].MassPercent / 100 <= kLeverage * light[e] / std::max(totalLight, 1e-300)))
                leftOut.insert(elements[e]);
    }
    const auto reported = [&](std::vector<double> amounts) {
        for (size_t e = 0; e < n; ++e)
            if (leftOut.contains(elements[e]))
                amounts[e] = 0;
        return amounts;
    };
    const std::vector<double> amount = reported(at.Amount);
    std::vector<ElementShare> shares(n);
    for (size_t e = 0; e < n; ++e)
        shares[e].Symbol = elements[e];
    Close(shares, amount, atoms, settings.QuantityClosure);
    {
        std::vector<double> atom(n), mass(n);
        for (size_t i = 0; i < n; ++i) {
            atom[i] = shares[i].AtomPercent / 100;
            mass[i] = shares[i].MassPercent / 100;
        }
        for (size_t i = 0; i < n; ++i) {
            double va = 0, vm = 0;
            for (size_t k = 0; k < n; ++k)
                for (size_t l = 0; l < n; ++l) {
                    if (!(amount[k] > 0) || !(amount[l] > 0))
                        continue;
                    const double cov = result.AmountCovariance[k][l] / (amount[k] * amount[l]);
                    va += atom[i] * ((i == k) - atom[k]) * atom[i] * ((i == l) - atom[l]) * cov;
                    vm += mass[i] * ((i == k) - mass[k]) * mass[i] * ((i == l) - mass[l]) * cov;
                }
            shares[i].AtomPercentErr = 100 * std::sqrt(std::max(0.0, va));
            shares[i].MassPercentErr = 100 * std::sqrt(std::max(0.0, vm));
        }
    }

    // The spread of fits on the signal drawn again within its noise. Each draw takes one Newton step
    // from the fit of the measured signal: the noise moves the optimum little, and a step lands on
    // it (six steps gave the same spreads at four times the time).
    if (settings.MonteCarloDraws > 0) {
        std::vector<double> temperatures;
        std::vector<std::vector<double>> draws(n);
        for (int d = 0; d < settings.MonteCarloDraws; ++d) {
            fit.DrawNoise(static_cast<unsigned>(d) + 1);
            const SpectrumFitResult r =
                fit.Fit(at, densityFree, settings.MinTemperatureK, settings.MaxTemperatureK, 1, false, false);
            std::vector<ElementShare> drawn = shares;
            Close(drawn, reported(r.At.Amount), atoms, settings.QuantityClosure);
            temperatures.push_back(r.At.TemperatureK);
            for (size_t i = 0; i < n; ++i)
                draws[i].push_back(drawn[i].MassPercent);
        }
        fit.DrawNoise(0);
        const auto spread = [](const std::vector<double>& v) {
            double mean = 0, squares = 0;
            for (double x : v)
                mean += x;
            mean /= static_cast<double>(v.size());
            for (double x : v)
                squares += (x - mean) * (x - mean);
            return v.size() > 1 ? std::sqrt(squares / static_cast<double>(v.size() - 1)) : 0.0;
        };
        q.TemperatureErrK = std::max(q.TemperatureErrK, spread(temperatures));
        for (size_t i = 0; i < n; ++i)
            shares[i].MassPercentErr = std::max(shares[i].MassPercentErr, spread(draws[i]));
    }

    // The lines each element was measured by, the plot and the McWhirter criterion.
    double largestGap = 0;
    const auto partition = [&](size_t e, int stage) {
        const Species* s = atoms.Find(elements[e], stage);
        return s ? PartitionFunction(*s, at.TemperatureK) : 1.0;
    };
    std::map<const AtomicLine*, double> modelArea;
    {
        const Vector areas = fit.LineAreas(at);
        for (size_t i = 0; i < fit.Lines().size(); ++i)
            modelArea[fit.Lines()[i].Line] += areas[i];
    }
    std::vector<double> peakWls;
    for (const MeasuredPeak& peak : measured.Peaks)
        peakWls.push_back(peak.WL - identification.Offset);
    const std::vector<std::vector<double>> parts = fit.PartsNear(peakWls, 2 * at.Sigma, at);
    for (size_t p = 0; p < measured.Peaks.size(); ++p) {
        const MeasuredPeak& peak = measured.Peaks[p];
        double all = 0;
        for (double v : parts[p])
            all += v;
        std::set<size_t> counted;
        for (const LineInPeak& l : peak.Lines)
            if (all > 0 && parts[p][l.Element] >= 0.5 * all && counted.insert(l.Element).second) {
                ++shares[l.Element].LinesUsed;
                ++q.LinesUsed;
                largestGap = std::max(largestGap, l.Line->UpperEv - l.Line->LowerEv);
            }
        // A point of the Saha-Boltzmann plot for a peak that one line makes (most of) in the model;
        // its part of the measured area.
        if (counted.empty() || !(peak.Area > 0))
            continue;
        double peakModel = 0, strongest = 0;
        const LineInPeak* dominant = nullptr;
        for (const LineInPeak& l : peak.Lines) {
            const auto it = modelArea.find(l.Line);
            const double area = it == modelArea.end() ? 0 : it->second;
            peakModel += area;
            if (area > strongest) {
                strongest = area;
                dominant = &l;
            }
        }
        if (!dominant || strongest < kPlotShare * peakModel)
            continue;
        const LineInPeak& l = *dominant;
        const double ratio = IonRatio(atoms, elements[l.Element], {at.TemperatureK, q.ElectronDensity});
        const double intercept =
            std::log(at.Amount[l.Element] / (1 + ratio) / partition(l.Element, 1) / (4 * std::numbers::pi));
        double x = l.Line->UpperEv;
        double y = std::log(peak.Area * strongest / peakModel / (l.Line->UpperG * l.Line->Aki));
        if (l.From->Stage == 2) {
            const Species* neutral = atoms.Find(elements[l.Element], 1);
            x += neutral ? neutral->IonizationEv : 0;
            y -= std::log(kSahaFactor * std::pow(at.TemperatureK, 1.5) / q.ElectronDensity);
        }
        q.Plot.push_back({l.From->Symbol, l.From->Stage, l.Line->WL, x, y - intercept});
    }
    q.McWhirterLimit = 1.6e12 * std::sqrt(at.TemperatureK) * std::pow(largestGap, 3);
    q.McWhirterMet = q.ElectronDensity >= q.McWhirterLimit;
    for (const std::string& e : leftOut)
        q.NotQuantified.push_back(e +
                                  " (possibly present; its few lines would make it far more of the sample than of "
                                  "the light)");
    std::erase_if(shares, [&](const ElementShare& s) { return leftOut.contains(s.Symbol); });
    // An element the fit gave nothing is not measured at 0 %: its lines were explained by others'.
    for (const ElementShare& s : shares)
        if (!(s.MassPercent > 0))
            q.NotQuantified.push_back(s.Symbol + " (its lines are explained by other elements')");
    std::erase_if(shares, [](const ElementShare& s) { return !(s.MassPercent > 0); });
    std::sort(shares.begin(), shares.end(),
              [](const ElementShare& a, const ElementShare& b) { return a.MassPercent > b.MassPercent; });
    q.Composition = std::move(shares);
    q.Quantified = result.Converged && !q.Composition.empty();
    if (!result.Converged)
        q.Reason = "the fit of the plasma did not settle";
    else if (q.Composition.empty())
        q.Reason = "no element's amount could be measured (see the elements not quantified)";
    return q;
}

}  // namespace

}  // namespace orvessa
