#pragma once
// Synthetic Andor SIF files: the cases no real sample shows (binning, several sub-images, raw bytes
// that look like separators), and multi-frame spectra of a known content.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace orvessa::synth {

struct SifSubImage {
    int Left, Top, Right, Bottom, VBin, HBin;
};

// Pixel value of frame f, pixel i in a synthetic file unless the layout says otherwise.
inline float SifPixel(int f, int i)
{
    return static_cast<float>(1000 * f + i) + 0.25f;
}

struct SifLayout {
    std::string Version = "65567";
    // The five raw bytes after the sixth field of the acquisition line.
    std::array<char, 5> RawBytes{0, 0, 0, 3, 1};
    std::string Model = "DU401_BV";
    std::string OriginalName = "C:\\data\\synthetic run.sif";
    std::string UserText;  // written into a 2048-byte, NUL-padded block
    std::string IntensifierLine = "65539 1 5 2500 0 0 120000 30000 1 2000000 1 100 0 0 100 0 0";
    std::string CalibrationVersion = "65540";
    std::string XPolynomial = "400 0.5 0 0";
    std::string YPolynomial = "0 1 0 0";
    std::string XLabel = "Wavelength";
    std::vector<SifSubImage> SubImages{{1, 128, 8, 1, 128, 1}};
    int Frames = 2;
    std::string Marker = "0";  // "0", "1" (then one line per frame) or "" (none)
    std::string Tail = "0\n0\n0\n0\n";
    std::function<float(int frame, int pixel)> Pixel = SifPixel;
};

// Width times height summed over the sub-images.
int SifFrameSize(const SifLayout& layout);
std::string BuildSif(const SifLayout& layout);

}  // namespace orvessa::synth
