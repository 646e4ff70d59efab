#pragma once
// The spectrometer's relative sensitivity along the wavelength, as a lab measures it with a
// calibration lamp: a text file of two columns, wavelength in nm and sensitivity (any scale),
// blanks, tabs, commas or semicolons between them, lines starting with '#' aside. The plasma model
// draws the light the plasma emits; the spectrometer records it times this sensitivity, so the
// quantification divides the spectrum by it first.
#include <string>
#include <vector>

namespace orvessa {

class SpectrometerResponse {
public:
    // Raises FileError naming the file and what is wrong: unreadable, fewer than two points, a
    // wavelength that does not rise, a sensitivity that is not above zero.
    static SpectrometerResponse Read(const std::string& fileName);
    SpectrometerResponse(std::vector<double> wavelengths, std::vector<double> sensitivity);

    // The sensitivity at wl by linear interpolation, the end values beyond the points.
    double At(double wl) const;
    double First() const { return wl_.front(); }
    double Last() const { return wl_.back(); }

private:
    std::vector<double> wl_, sensitivity_;
};

}  // namespace orvessa
