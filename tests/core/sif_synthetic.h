#pragma once
// Small synthetic SIF files for the cases no real sample shows (binning, several sub-images,
// raw bytes that look like separators).
#include <array>
#include <string>
#include <vector>

struct TSyntheticSubImage {
    int left, top, right, bottom, vbin, hbin;
};

struct TSyntheticSif {
    std::string version = "65567";
    // The five raw bytes after the sixth field of the acquisition line.
    std::array<char, 5> rawBytes{0, 0, 0, 3, 1};
    std::string model = "DU401_BV";
    std::string originalName = "C:\\data\\synthetic run.sif";
    std::string userText;  // written into a 2048-byte, NUL-padded block
    std::string intensifierLine = "65539 1 5 2500 0 0 120000 30000 1 2000000 1 100 0 0 100 0 0";
    std::string calibrationVersion = "65540";
    std::string xPolynomial = "400 0.5 0 0";
    std::string yPolynomial = "0 1 0 0";
    std::string xLabel = "Wavelength";
    std::vector<TSyntheticSubImage> subImages{{1, 128, 8, 1, 128, 1}};
    int frames = 2;
    std::string marker = "0";  // "0", "1" (then one line per frame) or "" (none)
    std::string tail = "0\n0\n0\n0\n";
};

// Pixel value of frame f, pixel i in a synthetic file.
inline float SyntheticPixel(int f, int i)
{
    return static_cast<float>(1000 * f + i) + 0.25f;
}

// Width times height summed over the sub-images.
int SyntheticFrameSize(const TSyntheticSif& layout);
std::string BuildSyntheticSif(const TSyntheticSif& layout);
