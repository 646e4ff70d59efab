#pragma once
// What a map analysis does at every point. A plan is made once per map; each worker thread then
// gets an analyser of its own from it.
#include "base/vectors.h"
#include "mapping/line_plan.h"
#include "mapping/map_quantity.h"
#include "pipeline/file_analyser.h"
#include "readers/map_source.h"

#include <memory>
#include <string>

namespace orvessa {

class PixelAnalyser {
public:
    virtual ~PixelAnalyser() = default;
    // The values of the plan's quantities for one spectrum on the map's wavelengths; a spectrum
    // that cannot be analysed gives its reason (the values are then not used).
    virtual std::string Analyse(const float* spectrum, double* values) = 0;
};

class MapPlan {
public:
    virtual ~MapPlan() = default;
    virtual const MapQuantities& Quantities() const = 0;
    // What the plan does, for the result file: a rerun goes on only with the same description.
    virtual std::string Description() const = 0;
    virtual std::unique_ptr<PixelAnalyser> NewAnalyser() const = 0;
};

// Line maps: the plan's lines measured on every spectrum.
std::unique_ptr<MapPlan> LineMapPlan(LinePlan lines);

// Identification at every point: each enabled element's status code (ElementStatus: 1 not found,
// 2 possible, 3 trace, 4 detected; 0 out of range), its share of the signal in percent and, when
// the options' settings quantify, its mass percent. Each analyser is a file analyser of its own.
// The wavelength offset is found once, on the mean spectrum of the map's middle row, and used at
// every point (it is the instrument's; the description of the plan gives it).
std::unique_ptr<MapPlan> IdentificationMapPlan(const AnalysisOptions& options, MapSource& source);

// The plan of orvessa-cli map and of the Python module, so that both write the same result file:
// identification when `identify`, else the lines of `lines` ("Ni:341.48,589.0") or, when it is
// empty, each enabled element's own lines; a `standard` adds the line maps' ratios to it. Raises
// std::invalid_argument for a list, line or standard that is refused.
std::unique_ptr<MapPlan> MapPlanOf(const AnalysisOptions& options, MapSource& source, bool identify,
                                   const std::string& lines, const std::string& standard);

}  // namespace orvessa
