#pragma once
// Quantification with standards: per element a calibration curve of one line's signal (or its
// ratio to an internal standard element's line) against the standards' mass %, linear or
// quadratic, with its R², limits of detection and quantification, and the prediction's confidence
// interval for a sample; a sample outside the calibrated range gets no number.
#include <map>
#include <string>
#include <vector>

namespace orvessa {

class ElementTable;
class Spectrum;

// A standard as measured: its name, the mass % of its elements as stated, its spectrum's
// background-free signal and the wavelength offset the identification found on it.
struct MeasuredStandard {
    std::string Name;
    std::map<std::string, double> Percent;
    const Spectrum* Measured = nullptr;
    double Offset = 0;
};

struct CalibrationOptions {
    std::vector<std::string> Elements;     // the elements to calibrate; empty: all the standards state
    std::map<std::string, double> LineOf;  // a chosen line (nm) per element; else the best of its strong lines
    std::string Internal;                  // the internal standard element, or none
    int Degree = 1;                        // 1 linear, 2 quadratic
};

// One element's curve: signal = C0 + C1 c + C2 c^2 with c in mass %.
struct ElementCurve {
    std::string Symbol;
    double LineWL = 0;
    std::string Line;  // "Cu I 324.75"
    std::string Internal;
    double InternalWL = 0;
    int Degree = 1;
    std::vector<double> Coefficients;
    double RSquared = 0;
    double ResidualSd = 0;    // of the signal
    double Lod = 0, Loq = 0;  // mass %: 3 and 10 residual SDs over the slope at the lowest standard
    double MinPercent = 0, MaxPercent = 0;
    int Standards = 0;
    double MeanPercent = 0;    // of the standards
    double SpreadPercent = 0;  // sum of squared differences from the mean
    double MeanSignal = 0;
};

struct CalibrationModel {
    std::vector<ElementCurve> Curves;
};

// One element of a sample read off its curve: the mass % and the half width of its 95 % confidence
// interval, or, when it cannot be given, why (Refused).
struct CalibratedAmount {
    std::string Symbol;
    double Percent = 0;
    double HalfWidth95 = 0;
    std::string Line;
    std::string Refused;
};

// The curves of the standards. Raises std::invalid_argument with a message for the user: a
// standard without a concentration of an element calibrated, too few standards for the degree,
// concentrations that do not differ, no line of an element with signal.
CalibrationModel Calibrate(const std::vector<MeasuredStandard>& standards, const ElementTable& lines,
                           const CalibrationOptions& options);

// The sample's amounts read off the curves.
std::vector<CalibratedAmount> Predict(const CalibrationModel& model, const Spectrum& sample, double offset);

// The signal of a line: the highest background-free point within 0.15 nm of wl + offset.
double LineSignal(const Spectrum& spectrum, double wl, double offset);

// The model file (JSON). Reading raises FileError for a file that is not there or not a model.
void WriteCalibration(const std::string& fileName, const CalibrationModel& model);
CalibrationModel ReadCalibration(const std::string& fileName);

}  // namespace orvessa
