#pragma once
// The parsed content of an Andor SIF file: one mandatory signal section and up to four
// further sections (reference, background, live, source), each a header plus its pixel data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa::sif {

// One read-out area of a frame.
struct SubImage {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // 1-based detector columns and rows
    std::int64_t vbin = 1, hbin = 1;
    std::int64_t width = 0, height = 0;  // stored pixels per row, stored rows
    std::uint64_t start = 0;             // index of its first pixel within the frame
};

struct Section {
    // Tokens of the acquisition line; the single raw bytes are one-character tokens.
    std::vector<std::string> acquisition;
    std::string model;         // detector model
    std::int64_t detectorWidth = 0, detectorHeight = 0;
    std::string originalName;  // the file's name when it was saved
    std::string userText;      // readable start of the user text, empty when none
    std::vector<std::string> intensifier;  // tokens of the intensifier line; empty when none
    std::array<int, 3> axisCodes{};        // x axis, data type, y axis
    std::vector<double> xPolynomial, yPolynomial;  // lowest order first
    std::array<std::string, 3> labels;     // x axis, data type, y axis
    std::int64_t areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
    std::uint32_t frames = 0;
    std::uint32_t frameSize = 0;  // floats per frame
    std::vector<SubImage> subImages;
    std::size_t dataOffset = 0;      // of the first frame in the file
    std::uint32_t completeFrames = 0;  // frames whose pixels are all in the file

    // The sub-image that holds pixel `index` (0-based within a frame).
    const SubImage& SubImageOf(std::uint64_t index) const;
};

struct SifFile {
    std::string bytes;
    bool headerOnly = false;
    // Signal, reference, background, live, source.
    std::array<std::optional<Section>, 5> sections;
};

// Parses a whole file. Returns false for anything that is not a readable SIF file; every
// length and count is checked against the bytes that remain. With headerOnly the pixel data
// are neither required nor checked.
bool ParseSif(std::string bytes, bool headerOnly, SifFile& file);

// Value of a polynomial (coefficients lowest order first) at x.
double EvaluatePolynomial(const std::vector<double>& c, double x);

}  // namespace orvessa::sif
