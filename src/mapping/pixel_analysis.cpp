/*
 * Builds the map plans that say what is computed at each point of a map: either measured lines or
 * a full identification per point. A plan is built once and hands out PixelAnalysers through
 * NewAnalyser. The analysers hold references into their plan's members, so the plan must outlive
 * them. The identification plan shares the loaded line files among its analysers and finds one
 * wavelength offset from a mean row spectrum when it is built. It then gives that offset to every
 * analyser it creates. MapPlanOf picks the plan from its arguments.
 */
#include "mapping/pixel_analysis.h"

#include "base/errors.h"
#include "base/number_format.h"
#include "elements/element.h"
#include "elements/periodic_table.h"
#include "engine/results.h"

#include <cmath>
#include <sstream>

namespace orvessa {

namespace {

class LineAnalyser : public PixelAnalyser {
public:
    explicit LineAnalyser(const LinePlan& plan) : plan_(plan) {}
    std::string Analyse(const float* spectrum, double* values) override
    {
        MeasureLines(plan_, spectrum, values);
        // Line measurement never refuses a point: the empty reason marks it as analysed.
        return {};
    }

private:
    // Refers to the lines_ of the plan that made this analyser.
    const LinePlan& plan_;
};

class LinePlanOfMap : public MapPlan {
public:
    explicit LinePlanOfMap(LinePlan lines) : lines_(std::move(lines)) {}
    const MapQuantities& Quantities() const override { return lines_.Quantities; }
    std::string Description() const override
    {
        std::ostringstream text;
        // Ten significant digits make the description change whenever a line's wavelength does.
        text.precision(10);
        text << "line maps:";
        for (const PlannedLine& l : lines_.Lines)
            text << ' ' << l.Subject << '@' << l.WL;
        for (const MapQuantity& q : lines_.Quantities)
            text << ' ' << q.Path();
        return text.str();
    }
    std::unique_ptr<PixelAnalyser> NewAnalyser() const override { return std::make_unique<LineAnalyser>(lines_); }

private:
    LinePlan lines_;
};

constexpr const char* kStatus = "status";
constexpr const char* kShare = "share_percent";
constexpr const char* kMass = "mass_percent";

class IdentifyingAnalyser : public PixelAnalyser {
public:
    IdentifyingAnalyser(const AnalysisOptions& options, const Vector& wavelengths, const MapQuantities& quantities,
                        std::optional<double> offset)
        : analyser_(options), wavelengths_(wavelengths), quantities_(quantities), intensity_(wavelengths.size())
    {
        // Every analyser uses the plan's offset instead of finding one per point.
        analyser_.CurrentSession().SetKnownOffset(offset);
    }

    std::string Analyse(const float* spectrum, double* values) override
    {
        // Copies the float spectrum into the reused double buffer, which is sized to the map's
        // wavelengths.
        for (size_t i = 0; i < intensity_.size(); ++i)
            intensity_[i] = spectrum[i];
        std::string why;
        try {
            why = analyser_.AnalyseArrays("map point", wavelengths_, {intensity_});
        } catch (const Error& e) {
            why = e.what();
        }
        if (!why.empty())
            return why;
        const Session& session = analyser_.CurrentSession();
        const Identification& analysis = session.Analysis();
        const Quantification* amounts = session.Quantified();
        for (size_t q = 0; q < quantities_.size(); ++q) {
            const MapQuantity& quantity = quantities_[q];
            const ElementResult* r = analysis.Find(quantity.Subject);
            // Status gives the numeric code and share gives the fraction times 100; an element
            // missing from the identification gives 0 for both.
            if (quantity.Measure == kStatus) {
                values[q] = r ? static_cast<double>(r->Status) : 0;
            } else if (quantity.Measure == kShare) {
                values[q] = r ? 100 * r->Share : 0;
            } else {
                // Mass percent starts at 0 when quantification succeeded, so an element absent
                // from the composition has none. It starts at NaN when there is no quantification
                // or it did not succeed. A matching composition entry then overwrites the start
                // value.
                values[q] = amounts && amounts->Quantified ? 0 : std::nan("");
                if (amounts)
                    for (const ElementShare& s : amounts->Composition)
                        if (s.Symbol == quantity.Subject)
                            values[q] = s.MassPercent;
            }
        }
        return {};
    }

private:
    FileAnalyser analyser_;
    // These two references point into the plan's wavelengths_ and quantities_.
    const Vector& wavelengths_;
    const MapQuantities& quantities_;
    Vector intensity_;
};

// The wavelength offset of a map: that of the mean spectrum of its middle row (of the first row
// with a usable spectrum from there on), found once: every point was taken by the same instrument.
// None when no row has a usable spectrum or the mean cannot be analysed.
std::optional<double> MapOffset(MapSource& source, FileAnalyser& analyser)
{
    const MapLayout& layout = source.Layout();
    MapRow row;
    // Tries rows from the middle to the last; rows above the middle are never tried. For 7 rows it
    // tries 3, 4, 5 and 6.
    for (int r = layout.Rows / 2; r < layout.Rows; ++r) {
        source.ReadRow(r, row);
        Vector mean(layout.Wavelengths.size(), 0.0);
        const int usable = AddUsableSpectra(row, mean);
        if (usable == 0)
            continue;
        for (double& v : mean)
            v /= usable;
        try {
            // A refusal or an error on the first usable row gives no offset; later rows are not
            // tried.
            if (!analyser.AnalyseArrays("mean of map row " + std::to_string(r), layout.Wavelengths, {mean}).empty())
                return std::nullopt;
        } catch (const Error&) {
            return std::nullopt;
        }
        return analyser.CurrentSession().Analysis().Offset;
    }
    return std::nullopt;
}

class IdentificationPlan : public MapPlan {
public:
    IdentificationPlan(const AnalysisOptions& options, MapSource& source)
        : options_(options), wavelengths_(source.Layout().Wavelengths), layout_(lines_)
    {
        // Must run before the probe is built, so that the probe and every later analyser copy
        // lines_ instead of reading the folder.
        ShareLoadedLines(options_, lines_, layout_);
        FileAnalyser probe(options_);
        offset_ = MapOffset(source, probe);
        const Session& session = probe.CurrentSession();
        // Whether the settings quantify decides whether the mass quantities exist.
        quantify_ = session.CurrentSettings().Quantify;
        for (const Element* e : session.Elements().GetEnabledElements()) {
            // Each enabled element gets status, share and, when quantifying, mass in that order;
            // the analyser's values follow the same indices.
            quantities_.push_back({e->Symbol(), kStatus, "status code"});
            quantities_.push_back({e->Symbol(), kShare, "percent"});
            if (quantify_)
                quantities_.push_back({e->Symbol(), kMass, "percent"});
        }
    }
    const MapQuantities& Quantities() const override { return quantities_; }
    std::string Description() const override
    {
        std::ostringstream text;
        text << "identification" << (quantify_ ? " and quantification" : "")
             << (options_.BlackMass ? " (black mass)" : "");
        if (offset_)
            text << ", offset " << FormatFixed(*offset_, 2) << " nm";
        text << ":";
        for (const MapQuantity& q : quantities_)
            text << ' ' << q.Path();
        return text.str();
    }
    std::unique_ptr<PixelAnalyser> NewAnalyser() const override
    {
        return std::make_unique<IdentifyingAnalyser>(options_, wavelengths_, quantities_, offset_);
    }

private:
    AnalysisOptions options_;
    Vector wavelengths_;
    // Declared before layout_, so it is constructed first, as layout_'s initialiser needs.
    ElementTable lines_;
    PeriodicTable layout_;
    MapQuantities quantities_;
    bool quantify_ = false;
    std::optional<double> offset_;
};

}  // namespace

std::unique_ptr<MapPlan> LineMapPlan(LinePlan lines)
{
    return std::make_unique<LinePlanOfMap>(std::move(lines));
}

std::unique_ptr<MapPlan> IdentificationMapPlan(const AnalysisOptions& options, MapSource& source)
{
    return std::make_unique<IdentificationPlan>(options, source);
}

std::unique_ptr<MapPlan> MapPlanOf(const AnalysisOptions& options, MapSource& source, bool identify,
                                   const std::string& lines, const std::string& standard)
{
    if (identify)
        return IdentificationMapPlan(options, source);
    const Vector& wavelengths = source.Layout().Wavelengths;
    const Settings& settings = options.Session.StartSettings;
    if (!lines.empty())
        return LineMapPlan(PlanRequestedLines(ParseLineRequests(lines), wavelengths, settings, standard));
    // A probe is built only to learn the enabled elements; like any FileAnalyser, it raises Error
    // when the line database is incomplete.
    const FileAnalyser probe(options);
    return LineMapPlan(PlanElementLines(probe.CurrentSession().Elements(), wavelengths, settings, standard));
}

}  // namespace orvessa
