// Phase 5b of the verified verdicts: an element whose lines stand near the noise is found by its
// whole pattern of lines, not line by line.
#include "config/settings.h"
#include "elements/element.h"
#include "elements/element_presets.h"
#include "elements/ion.h"
#include "engine/ion_lines.h"
#include "spectrum/spectrum.h"
#include "verified/ambient_gas.h"
#include "verified/pattern_memo.h"
#include "verified/verification_phases.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {

// A pattern holds at most this many lines, the strongest: the weaker ones of an element of
// thousands of lines add next to nothing to the fit.
constexpr size_t kMostPatternLines = 60;
// The strongest lines a pattern is first tried on.
constexpr size_t kProbeLines = 16;

// A peak is another element's when the joint fit gives that element at least this part of it.
constexpr double kTakenPart = 0.2;
// The level beside a line is taken from 3 to this many line widths away.
constexpr double kSideReach = 8;

// The lines of the ion inside the range at least `least` of its strongest there, strongest first.
std::vector<PatternLine> PatternOf(const Ion& ion, const DataRange& range, double offset, const Settings& settings,
                                   double least, size_t most)
{
    const FloatVector& value = ion.Value(settings.SpectrumType);
    const size_t count = std::min(ion.WL.size(), value.size());
    const auto usable = [&](size_t k) {
        return value[k] > 0 && ion.Accuracy[k] <= settings.MaxAccuracy && range.Contains(ion.WL[k] + offset);
    };
    std::vector<PatternLine> lines;
    // Far weaker lines than the strongest cannot reach the least part even where two fall
    // together. The line index's order walks the strong lines without looking at the others.
    if (const std::vector<uint32_t>* order = StrengthOrderOf(ion, settings.SpectrumType, value)) {
        double floor = -1;
        for (const uint32_t k : *order) {
            if (value[k] < floor)
                break;
            if (!usable(k))
                continue;
            if (floor < 0)
                floor = 0.5 * least * value[k];
            lines.push_back({ion.WL[k] + offset, value[k]});
            if (lines.size() >= 4 * most)
                break;
        }
    } else {
        double top = 0;
        for (size_t k = 0; k < count; ++k)
            if (usable(k))
                top = std::max(top, static_cast<double>(value[k]));
        for (size_t k = 0; k < count; ++k)
            if (value[k] >= 0.5 * least * top && usable(k))
                lines.push_back({ion.WL[k] + offset, value[k]});
    }
    // Lines closer than half a line width are one line to the spectrometer (the line files list
    // some transitions several times, and multiplet components): their values add up.
    std::sort(lines.begin(), lines.end(), [](const PatternLine& a, const PatternLine& b) { return a.WL < b.WL; });
    std::vector<PatternLine> merged;
    for (const PatternLine& l : lines) {
        if (!merged.empty() && l.WL - merged.back().WL < 0.5 * settings.LineSigma) {
            PatternLine& m = merged.back();
            m.WL = (m.WL * m.Part + l.WL * l.Part) / (m.Part + l.Part);
            m.Part += l.Part;
        } else {
            merged.push_back(l);
        }
    }
    lines = std::move(merged);
    std::sort(lines.begin(), lines.end(), [](const PatternLine& a, const PatternLine& b) { return a.Part > b.Part; });
    if (lines.empty())
        return lines;
    const double strongest = lines.front().Part;
    std::vector<PatternLine> kept;
    for (const PatternLine& l : lines)
        if (l.Part >= least * strongest && kept.size() < most)
            kept.push_back({l.WL, l.Part / strongest});
    return kept;
}

// PatternOf, through the memo when there is one; `own` holds the pattern when there is none.
const std::vector<PatternLine>& PatternThrough(PatternMemo* memo, std::vector<PatternLine>& own, const Ion& ion,
                                               const DataRange& range, double offset, const Settings& settings,
                                               double least, size_t most)
{
    if (memo == nullptr) {
        own = PatternOf(ion, range, offset, settings, least, most);
        return own;
    }
    const PatternMemo::Key key{&ion,
                               offset,
                               range.Min,
                               range.Max,
                               least,
                               most,
                               settings.LineSigma,
                               settings.MaxAccuracy,
                               static_cast<int>(settings.SpectrumType)};
    if (const std::vector<PatternLine>* kept = memo->Find(key))
        return *kept;
    return memo->Keep(key, PatternOf(ion, range, offset, settings, least, most));
}

// Where another element already shows: the peaks the joint fit gives other elements a fifth of or
// more, and the found key lines of the other elements that were at least possible (by `statuses`)
// before the search; `result` past the end: the places taken for a result outside the fit. A pattern line
// whose window holds one is not the pattern's to use: real spectra are fitted loosely, and a
// pattern of many lines finds some of them on every element's peaks.
std::vector<double> TakenPlaces(const ResultList& results, const std::vector<ElementStatus>& statuses,
                                const PeakTable& peaks, const JointFit& joint, size_t result, double offset)
{
    const size_t member = result < results.size() ? joint.MemberOf[result] : JointFit::kNoMember;
    std::vector<double> taken;
    for (size_t j = 0; j < peaks.List.size() && j < joint.AtPeaks.Total.size(); ++j) {
        const double own = member != JointFit::kNoMember ? joint.AtPeaks.Members[member][j] : 0;
        if (joint.AtPeaks.Total[j] - own >= kTakenPart * peaks.List[j].Int)
            taken.push_back(peaks.List[j].WL);
    }
    for (size_t i = 0; i < results.size(); ++i) {
        if (i == result || statuses[i] < ElementStatus::Possible)
            continue;
        for (const LineMatch& line : results[i]->Lines)
            if (line.Found)
                taken.push_back(line.WL + offset);
    }
    std::sort(taken.begin(), taken.end());
    return taken;
}

// The width of the spectrum's own lines: the median of the half-maximum widths of its strongest
// peaks, as a Gaussian's standard deviation. Instruments differ a lot (0.02 nm on an echelle, 0.1 nm
// on a small spectrometer); a pattern drawn wider than its lines takes in its neighbours.
double MeasuredLineSigma(const Spectrum& spectrum, const PeakTable& peaks, double fallback)
{
    constexpr size_t kPeaks = 20;
    const Vector& x = spectrum.WL;
    const Vector& y = spectrum.BackgroundFree;
    std::vector<const AnalysisPeak*> strongest;
    for (const AnalysisPeak& p : peaks.List)
        strongest.push_back(&p);
    const size_t count = std::min(kPeaks, strongest.size());
    std::partial_sort(strongest.begin(), strongest.begin() + static_cast<std::ptrdiff_t>(count), strongest.end(),
                      [](const AnalysisPeak* a, const AnalysisPeak* b) { return a->Int > b->Int; });
    std::vector<double> widths;
    for (size_t k = 0; k < count; ++k) {
        const auto at = static_cast<size_t>(std::lower_bound(x.begin(), x.end(), strongest[k]->WL) - x.begin());
        if (at == 0 || at + 1 >= x.size())
            continue;
        const double half = 0.5 * y[at];
        size_t lo = at;
        while (lo > 0 && y[lo] > half)
            --lo;
        size_t hi = at;
        while (hi + 1 < x.size() && y[hi] > half)
            ++hi;
        widths.push_back((x[hi] - x[lo]) / 2.355);
    }
    if (widths.size() < 5)
        return fallback;
    const auto middle = widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2);
    std::nth_element(widths.begin(), middle, widths.end());
    return std::clamp(*middle, 0.25 * fallback, 2 * fallback);
}

// The level and noise of the spectrum beside a line: the median of the points between 3 and 8 line
// widths away on either side, and their median absolute deviation as a standard deviation (a
// neighbouring line there makes the noise look larger, which only makes the test stricter).
bool Surroundings(const Spectrum& spectrum, double wl, double sigma, std::vector<double>& side, double& level,
                  double& noise)
{
    const Vector& x = spectrum.WL;
    side.clear();
    for (const auto& [from, to] :
         {std::pair{wl - kSideReach * sigma, wl - 3 * sigma}, std::pair{wl + 3 * sigma, wl + kSideReach * sigma}}) {
        const auto a = std::lower_bound(x.begin(), x.end(), from);
        const auto b = std::upper_bound(x.begin(), x.end(), to);
        for (auto it = a; it != b; ++it)
            side.push_back(spectrum.Int[static_cast<size_t>(it - x.begin())]);
    }
    if (side.size() < 6)
        return false;
    const auto middle = side.begin() + static_cast<std::ptrdiff_t>(side.size() / 2);
    std::nth_element(side.begin(), middle, side.end());
    level = *middle;
    for (double& v : side)
        v = std::abs(v - level);
    std::nth_element(side.begin(), middle, side.end());
    noise = 1.4826 * *middle;
    return noise > 0;
}

struct PatternFit {
    double Amplitude = 0;     // of the ion's strongest line, in the background-free signal's units
    double Z = 0;             // the amplitude over its noise
    int Lines = 0;            // free lines the fit used
    int Agreeing = 0;         // of the strongest free ones, those that show at least a part of the amplitude
    int Strongest = 0;        // how many of the strongest free ones were looked at
    double Noise = 0;         // beside the strongest free line, in units of the amplitude
    double SignalNoise = 0;   // beside the strongest free line, in the signal's units
    bool ShortEarly = false;  // given up: too many of the strongest free lines fall short
};

// Fits a*pattern to the background-free signal over the free windows of the pattern's lines.
PatternFit FitPattern(const std::vector<PatternLine>& pattern, const std::vector<double>& taken,
                      const Spectrum& spectrum, double sigma, const VerifiedParameters& parameters)
{
    PatternFit fit;
    const Vector& wl = spectrum.WL;
    const double reach = 2 * sigma;
    double mm = 0;
    std::vector<std::pair<double, double>> single;  // per free line: its own mm and md
    std::vector<double> side;
    int shortOnes = 0;  // of the strongest free lines, those below the least amplitude
    for (const PatternLine& l : pattern) {
        // Another element's line in the window, or beside it where the level is taken, spoils it.
        const auto near = std::lower_bound(taken.begin(), taken.end(), l.WL - kSideReach * sigma);
        if (near != taken.end() && *near <= l.WL + kSideReach * sigma)
            continue;
        double level = 0;
        double noise = 0;
        if (!Surroundings(spectrum, l.WL, sigma, side, level, noise))
            continue;
        const auto from = std::lower_bound(wl.begin(), wl.end(), l.WL - reach);
        const auto to = std::upper_bound(wl.begin(), wl.end(), l.WL + reach);
        double lineMm = 0;
        double lineMd = 0;
        for (auto it = from; it != to; ++it) {
            const auto i = static_cast<size_t>(it - wl.begin());
            const double z = (*it - l.WL) / sigma;
            // Weighted by the noise there: the least-squares amplitude of unequal noise.
            const double m = l.Part * std::exp(-0.5 * z * z) / noise;
            lineMm += m * m;
            lineMd += m * (spectrum.Int[i] - level) / noise;
        }
        if (lineMm <= 0)
            continue;
        mm += lineMm;
        if (single.empty()) {
            fit.Noise = noise / l.Part;
            fit.SignalNoise = noise;
        }
        single.push_back({lineMm, lineMd});
        ++fit.Lines;
        // The verdict needs four in five of the strongest free lines at PatternPart of an amplitude
        // of at least PatternHeight noise widths: once more of them fall short, the other lines need
        // not be fitted.
        if (fit.Lines <= parameters.PatternLines &&
            lineMd / lineMm < parameters.PatternPart * parameters.PatternHeight * fit.Noise &&
            5 * ++shortOnes > parameters.PatternLines) {
            PatternFit none;
            none.ShortEarly = true;
            return none;
        }
    }
    if (mm <= 0)
        return fit;
    // The amplitude is the weighted median of the lines' own ones, not their least-squares mean: a
    // few lines that happen to sit on another element's peaks cannot carry an absent element.
    std::vector<std::pair<double, double>> amplitudes;  // the line's amplitude, its weight
    for (const auto& [lineMm, lineMd] : single)
        amplitudes.push_back({lineMd / lineMm, lineMm});
    std::sort(amplitudes.begin(), amplitudes.end());
    double below = 0;
    for (const auto& [amplitude, weight] : amplitudes) {
        below += weight;
        if (below >= 0.5 * mm) {
            fit.Amplitude = amplitude;
            break;
        }
    }
    fit.Z = fit.Amplitude * std::sqrt(mm);
    fit.Strongest = std::min(static_cast<int>(single.size()), parameters.PatternLines);
    for (int j = 0; j < fit.Strongest; ++j) {
        const auto [lineMm, lineMd] = single[static_cast<size_t>(j)];
        fit.Agreeing += lineMd / lineMm >= parameters.PatternPart * fit.Amplitude ? 1 : 0;
    }
    return fit;
}

}  // namespace

void FindByPattern(ResultList& results, const PeakTable& peaks, const JointFit& joint, const Spectrum& spectrum,
                   double offset, const Settings& settings, const VerifiedParameters& parameters, PatternMemo* memo)
{
    std::vector<PatternLine> own;
    if (spectrum.Int.size() != spectrum.WL.size() || spectrum.WL.size() < 3)
        return;
    const DataRange& range = peaks.Range;
    const double sigma = MeasuredLineSigma(spectrum, peaks, settings.LineSigma);
    std::vector<ElementStatus> before;
    for (const auto& r : results)
        before.push_back(r->Status);
    const std::vector<double> common = TakenPlaces(results, before, peaks, joint, results.size(), offset);
    for (size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        if (r->Status != ElementStatus::NotFound && r->Status != ElementStatus::Possible)
            continue;
        if (NoStableIsotope(*r->Analyte) || IsGasElement(settings.Gas, r->Analyte->Symbol()))
            continue;
        // The places taken are those of the verdicts before this search; most results (not found,
        // outside the joint fit) share them.
        const bool ownPlaces = joint.MemberOf[i] != JointFit::kNoMember || r->Status >= ElementStatus::Possible;
        const std::vector<double> ownTaken =
            ownPlaces ? TakenPlaces(results, before, peaks, joint, i, offset) : std::vector<double>{};
        const std::vector<double>& taken = ownPlaces ? ownTaken : common;

        PatternFit best;
        for (const Ion* ion : r->Ions) {
            // The strongest lines first: most elements fall short on them, and their weaker lines
            // are never drawn.
            const PatternFit probe = FitPattern(
                PatternThrough(memo, own, *ion, range, offset, settings, parameters.PatternLeast, kProbeLines), taken,
                spectrum, sigma, parameters);
            if (probe.ShortEarly)
                continue;
            const PatternFit fit = FitPattern(
                PatternThrough(memo, own, *ion, range, offset, settings, parameters.PatternLeast, kMostPatternLines),
                taken, spectrum, sigma, parameters);
            if (fit.Z > best.Z)
                best = fit;
        }

        // Far above the noise as a whole, not carried by one or two lines (most of its strongest free
        // lines show), and its strongest free line out of the noise by itself (an amplitude far below
        // the noise that many lines make "significant" is the continuum's shape, not an element).
        if (best.Z < parameters.PatternZ || best.Strongest < parameters.PatternMinLines ||
            (r->Status == ElementStatus::Possible ? 5 * best.Agreeing < 4 * best.Strongest
                                                  : best.Agreeing < best.Strongest) ||
            best.Amplitude < parameters.PatternHeight * best.Noise)
            continue;
        // Its share: the fitted heights of its lines that stand out of the noise beside its strongest
        // free line (measured there: a merged pair has no noise figure of its own).
        double shown = 0;
        for (const Ion* ion : r->Ions)
            for (const PatternLine& l : PatternThrough(memo, own, *ion, peaks.Range, offset, settings,
                                                       parameters.PatternLeast, kMostPatternLines))
                if (best.Amplitude * l.Part >= best.SignalNoise)
                    shown += best.Amplitude * l.Part;
        double total = 0;
        for (const AnalysisPeak& p : peaks.List)
            total += p.Int;
        r->Share = total > 0 ? std::min(1.0, shown / total) : 0;
        r->Status = ElementStatus::Detected;
        r->Confidence = std::max(r->Confidence, parameters.DetectedConfidence);
        r->AddNote("found by the whole pattern of its lines near the noise (" + std::to_string(best.Lines) +
                   " lines, " + std::to_string(static_cast<int>(best.Z)) + " times the noise)");
    }
}

}  // namespace orvessa
