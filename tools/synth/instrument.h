#pragma once
// The physics of a synthetic LIBS measurement: emission lines drawn with a spectrometer's profile
// on a plasma continuum, through the instrument's sensitivity, with shot and read noise.
#include <cstdint>
#include <random>
#include <vector>

namespace orvessa::synth {

// One emission line of the plasma: catalogue wavelength and peak height in counts before the
// instrument's response.
struct EmissionLine {
    double WL;
    double Height;
};

// A spectrometer: pixel-to-wavelength calibration, resolution, sensitivity and detector noise.
struct Instrument {
    int Pixels;
    double Cal0, Cal1, Cal2;  // wavelength of pixel p: Cal0 + Cal1 p + Cal2 p^2
    double WavelengthError;   // written wavelength minus true wavelength, nm
    double Sigma;             // Gaussian instrument profile, nm
    double ResponseCentre;    // sensitivity: Floor + (1 - Floor) exp(-((wl - Centre) / Width)^2 / 2)
    double ResponseWidth;
    double ResponseFloor;
    double Dark;       // detector offset, counts
    double ReadNoise;  // counts
    double Gain;       // counts per photoelectron: shot noise sqrt(Gain x signal)

    double WaveLength(int pixel) const { return Cal0 + Cal1 * pixel + Cal2 * pixel * pixel; }
    double Response(double wl) const;
};

// The smooth continuum of the plasma: a broad hump plus a floor, in counts.
struct Continuum {
    double Level;
    double Centre;
    double Width;
    double Floor;
    double At(double wl) const;
};

// The instruments of the example spectra: the blue and the red spectrometer of a pair (the red
// one's calibration reads 0.18 nm short, which the program's default merge shift corrects), a single
// broad-band spectrometer, and the plasma's continuum they record.
extern const Instrument kExampleBlue;
extern const Instrument kExampleRed;
extern const Instrument kExampleBroad;
extern const Continuum kExampleContinuum;

// Normal deviates from a fixed-seed generator, the same on every platform (the standard library's
// distributions are not).
class Noise {
public:
    explicit Noise(uint64_t seed) : engine_(seed) {}
    double Normal();
    // Uniform in [0, 1).
    double Uniform();

private:
    std::mt19937_64 engine_;
    bool spare_ = false;
    double next_ = 0;
};

// The true wavelength of every pixel of the instrument.
std::vector<double> PixelWavelengths(const Instrument& instrument);

// Counts of every pixel: the lines drawn with the instrument profile on the continuum, scaled by
// the response (times `scale`, a shot-to-shot factor), plus dark offset, shot and read noise.
std::vector<double> DrawSpectrum(const Instrument& instrument, const std::vector<double>& wavelengths,
                                 const std::vector<EmissionLine>& lines, const Continuum& continuum, double scale,
                                 Noise& noise);

}  // namespace orvessa::synth
