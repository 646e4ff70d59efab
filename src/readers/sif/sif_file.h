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
    std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // 1-based detector columns and rows
    std::int64_t VBin = 1, HBin = 1;
    std::int64_t Width = 0, Height = 0;  // stored pixels per row, stored rows
    std::uint64_t Start = 0;             // index of its first pixel within the frame
};

struct Section {
    // Tokens of the acquisition line; the single raw bytes are one-character tokens.
    std::vector<std::string> Acquisition;
    std::string Model;  // detector model
    std::int64_t DetectorWidth = 0, DetectorHeight = 0;
    std::string OriginalName;                      // the file's name when it was saved
    std::string UserText;                          // readable start of the user text, empty when none
    std::vector<std::string> Intensifier;          // tokens of the intensifier line; empty when none
    std::array<int, 3> AxisCodes{};                // x axis, data type, y axis
    std::vector<double> XPolynomial, YPolynomial;  // lowest order first
    std::array<std::string, 3> Labels;             // x axis, data type, y axis
    std::int64_t AreaLeft = 0, AreaTop = 0, AreaRight = 0, AreaBottom = 0;
    std::uint32_t Frames = 0;
    std::uint32_t FrameSize = 0;  // floats per frame
    std::vector<SubImage> SubImages;
    std::size_t DataOffset = 0;        // of the first frame in the file
    std::uint32_t CompleteFrames = 0;  // frames whose pixels are all in the file

    // The sub-image that holds pixel `index` (0-based within a frame).
    const SubImage& SubImageOf(std::uint64_t index) const;
};

struct SifFile {
    std::string Bytes;
    bool HeaderOnly = false;
    // Signal, reference, background, live, source.
    std::array<std::optional<Section>, 5> Sections;
};

// Parses a whole file. Returns false for anything that is not a readable SIF file, with the
// reason in `why` when given ("damaged calibration block at byte 812", "cut inside frame #0 of
// 100"); every length and count is checked against the bytes that remain. With headerOnly the
// pixel data are neither required nor checked.
bool ParseSif(std::string bytes, bool headerOnly, SifFile& file, std::string* why = nullptr);

// Value of a polynomial (coefficients lowest order first) at x.
double EvaluatePolynomial(const std::vector<double>& c, double x);

// The first pixel (0-based within a frame) where the x calibration turns back along a row of its
// sub-image (a rising axis that falls, or the reverse); nothing when every row runs one way.
std::optional<std::uint64_t> XCalibrationTurnsAt(const Section& section);

}  // namespace orvessa::sif
