#pragma once
// The electron density from the Stark width of the hydrogen Balmer-alpha line (656.28 nm), where it
// stands out in the spectrum: the line's full width at half maximum, less the instrument's Gaussian
// share, read through the fit of Gigosos, Gonzalez and Cardenoso (Spectrochim. Acta B 58, 2003) to
// computer-simulated profiles of a plasma near 10 000 K: FWHM = 0.549 nm (ne / 1e17 cm^-3)^0.67965.
// Hydrogen's broadening hardly depends on the temperature, so the density needs no temperature.
#include <optional>

namespace orvessa {

class Spectrum;

struct StarkDensity {
    double ElectronDensity = 0;     // cm^-3
    double ElectronDensityErr = 0;  // from the width's noise and the fit's own 10 %
    double WidthNm = 0;             // the measured full width at half maximum
    double StarkWidthNm = 0;        // its Lorentzian (Stark) part
};

// The line at 656.28 nm plus `offset` (the spectrum's wavelength offset), on `instrumentSigma` (nm,
// the instrument's Gaussian profile) and the spectrum's `noise` (one point). None where the line
// lies outside the data, stands less than 10 noise widths above its surroundings, has no clear half
// maximum on both sides, or is hardly wider than the instrument.
std::optional<StarkDensity> HAlphaDensity(const Spectrum& spectrum, double offset, double instrumentSigma,
                                          double noise);

}  // namespace orvessa
