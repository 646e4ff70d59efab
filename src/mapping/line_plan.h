#pragma once
// Line maps: the continuum-free integrated intensity of chosen lines at every point of a map. The
// lines, their windows and the sides the continuum is taken from are found once per map, from its
// wavelengths; a spectrum then costs a pass over the windows.
#include "base/vectors.h"
#include "mapping/map_quantity.h"

#include <string>
#include <vector>

namespace orvessa {

class ElementTable;
struct Settings;

struct PlannedLine {
    std::string Subject;                                       // the element's symbol, or the name the user gave
    std::string Ion;                                           // "Fe I"; empty for a line given by wavelength
    double WL = 0;                                             // nm
    int From = 0, To = 0;                                      // the points integrated, To excluded
    int LeftFrom = 0, LeftTo = 0, RightFrom = 0, RightTo = 0;  // the continuum's sides
    bool Free = true;  // no strong line of another enabled element within the window
};

struct LinePlan {
    std::vector<PlannedLine> Lines;
    MapQuantities Quantities;                 // one line_intensity per subject, then the ratios, then total
    std::vector<std::vector<int>> LinesOf;    // per line_intensity quantity: its lines
    std::vector<std::pair<int, int>> Ratios;  // per ratio quantity: numerator and denominator quantity
    Vector Steps;                             // nm per point, for the integration
};

// A line asked for by the user: "Ni:341.48" or "341.48" (then named by its wavelength).
struct LineRequest {
    std::string Subject;
    double WL = 0;
};
// Parses "Ni:341.48,Cu:324.75,589.0"; raises std::invalid_argument naming the item that is wrong.
std::vector<LineRequest> ParseLineRequests(const std::string& list);

// The `perElement` strongest stage I and II lines of every enabled element inside the wavelengths
// that no strong line of another enabled element shares (the strongest ones when none is free).
// `standard` (a symbol, or empty) adds each element's ratio to it. Raises std::invalid_argument
// when the standard is not an enabled element with lines in range.
LinePlan PlanElementLines(const ElementTable& elements, const Vector& wavelengths, const Settings& settings,
                          const std::string& standard, int perElement = 3);
// The lines asked for; a line outside the wavelengths raises std::invalid_argument.
LinePlan PlanRequestedLines(const std::vector<LineRequest>& lines, const Vector& wavelengths, const Settings& settings,
                            const std::string& standard);

// The plan's quantities of one spectrum (Points values of the plan's wavelengths) into `values`.
void MeasureLines(const LinePlan& plan, const float* spectrum, double* values);

}  // namespace orvessa
