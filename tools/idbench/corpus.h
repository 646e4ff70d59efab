#pragma once
// The benchmark's spectra of known composition, drawn from the line files with a fixed seed and
// written as the program's usual file kinds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvessa {
class ElementTable;
}

namespace orvessa::idbench {

enum class FileKind { SpectrometerPair, CsvTable, AndorAscii };
const char* FileKindName(FileKind kind);

// An element whose lines were drawn into the spectrum.
struct DrawnElement {
    std::string Symbol;
    double Strength;  // its strongest line against the sample's strongest, before the response
    double Snr;       // its most prominent line over the noise under it, in one shot
    bool Trace;
};

struct DrawnSpectrum {
    int Id;
    FileKind Kind;
    std::filesystem::path File;          // the file to open: the blue one of a pair
    std::vector<DrawnElement> Elements;  // the air's included; none without lines in range
    double WavelengthError = 0;          // written minus true wavelength, nm: the offset to find

    // nullptr when the element was not drawn.
    const DrawnElement* Find(const std::string& symbol) const;
};

// Draws `count` spectra into `folder`; the same seed gives the same files.
std::vector<DrawnSpectrum> DrawCorpus(ElementTable& elements, const std::string& lineFolder,
                                      const std::filesystem::path& folder, int count, uint64_t seed);

}  // namespace orvessa::idbench
