/*
 * Opens a SIF kinetic series as a map. The constructor parses the header from a prefix of the file
 * and takes the raster from the caller or from the user text. It refuses frames that are not
 * wavelength spectra of that raster, then records the ascending wavelength axis, stage positions
 * and the offset of the frame data. ReadRow then reads one raster row per call from the stream
 * kept open. It flips serpentine rows and descending spectra, and marks frames past the header's
 * count or a cut end as damage.
 */
#include "readers/sif_map.h"

#include "base/errors.h"
#include "readers/andor_sif_reader.h"
#include "readers/sif/sif_file.h"
#include "readers/sif/sif_properties.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace orvessa {

namespace {

// The header of a long series holds a time stamp per frame; these prefixes cover a million frames.
constexpr std::size_t kHeaderReads[] = {std::size_t{1} << 18, std::size_t{1} << 25};

// Reads at most `bytes` from the start; a shorter file gives a shorter string, cut to gcount.
// clear() comes first because an earlier short read leaves eof and fail set, and seekg would not
// move the stream while they are.
std::string FilePrefix(std::ifstream& in, std::size_t bytes)
{
    std::string text(bytes, '\0');
    in.clear();
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

class SifMapSource : public MapSource {
public:
    SifMapSource(const std::string& fileName, std::optional<SifRaster> given) : in_(fileName, std::ios::binary)
    {
        layout_.FileName = fileName;
        const auto refuse = [&](const std::string& why) {
            throw FileError(fileName + " cannot be read as a map: " + why);
        };
        if (!in_)
            refuse("it cannot be opened");
        const auto fileSize = static_cast<std::uint64_t>(std::filesystem::file_size(fileName));
        sif::SifFile file;
        std::string why;
        bool parsed = false;
        // The header is parsed from a 256 KiB prefix and, only if that fails and the file is
        // longer, from a 32 MiB one. A 100 KB file is read whole on the first pass and the loop
        // stops there, since a longer read would give the same text.
        for (const std::size_t bytes : kHeaderReads) {
            parsed = sif::ParseSif(FilePrefix(in_, bytes), true, file, &why);
            if (parsed || bytes >= fileSize)
                break;
        }
        if (!parsed)
            refuse("it is not a readable SIF file (" + why + ")");
        const sif::Section& s = *file.Sections[0];

        const std::optional<SifRaster> said = RasterOfUserText(s.UserText);
        if (!given && !said)
            throw RasterNotSaid(fileName +
                                " cannot be read as a map: its user text does not describe a raster (a line such as "
                                "\"Raster 20 x 15, step 50 um\"); give the raster's columns and rows");
        // A given raster replaces the file's. When its step is 0 and the user text names one, the
        // text's step is kept; the serpentine flag comes from the given raster alone.
        raster_ = given ? *given : *said;
        if (given && said && given->StepMicrons == 0)
            raster_.StepMicrons = said->StepMicrons;
        if (s.UserText.find("Calibration data for frame") != std::string::npos)
            refuse("each frame has its own wavelength calibration, so the frames are not points of one map");
        // A spectrum frame is exactly one sub-image one row high; the message says 0 rows when
        // there is no sub-image.
        if (s.SubImages.size() != 1 || s.SubImages[0].Height != 1)
            refuse("its frames are images of " + std::to_string(s.SubImages.empty() ? 0 : s.SubImages[0].Height) +
                   " rows, not spectra");
        std::string axis = s.Labels[0];
        std::transform(axis.begin(), axis.end(), axis.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!axis.empty() && !axis.starts_with("wavelength"))
            refuse("its x axis is " + s.Labels[0] + ", not wavelength");
        const std::uint64_t points = raster_.Columns * static_cast<std::uint64_t>(raster_.Rows);
        if (s.Frames > points)
            refuse("it holds " + std::to_string(s.Frames) + " frames, more than the " +
                   std::to_string(raster_.Columns) + " x " + std::to_string(raster_.Rows) + " points of its raster");

        const sif::SubImage& sub = s.SubImages[0];
        // Each pixel's wavelength is the calibration polynomial at its detector position: with
        // Left 1 and HBin 2 the pixels are 1, 3, 5 and so on.
        for (std::int64_t i = 0; i < sub.Width; ++i)
            layout_.Wavelengths.push_back(
                sif::EvaluatePolynomial(s.XPolynomial, static_cast<double>(sub.Left + i * sub.HBin)));
        // The axis is kept ascending; descending_ tells ReadRow to reverse each frame's
        // intensities to match.
        descending_ = layout_.Wavelengths.size() > 1 && layout_.Wavelengths.back() < layout_.Wavelengths.front();
        if (descending_)
            std::reverse(layout_.Wavelengths.begin(), layout_.Wavelengths.end());
        // greater_equal finds the first neighbour pair that does not rise, so equal wavelengths
        // are refused too.
        if (layout_.Wavelengths.size() < 2 || std::adjacent_find(layout_.Wavelengths.begin(), layout_.Wavelengths.end(),
                                                                 std::greater_equal<>()) != layout_.Wavelengths.end())
            refuse("its wavelength calibration does not run one way along the frame");

        layout_.Columns = raster_.Columns;
        layout_.Rows = raster_.Rows;
        if (raster_.StepMicrons > 0) {
            for (int c = 0; c < raster_.Columns; ++c)
                layout_.XMicrons.push_back(c * raster_.StepMicrons);
            for (int r = 0; r < raster_.Rows; ++r)
                layout_.YMicrons.push_back(r * raster_.StepMicrons);
        }
        for (const std::string_view name : kSifPropertyNames) {
            std::string value;
            if (sif::SectionProperty(s, name, value) == sif::PropertyLookup::Found && !value.empty())
                layout_.Properties.push_back(std::string(name) + "=" + value);
        }

        frames_ = s.Frames;
        frameFloats_ = s.FrameSize;
        dataOffset_ = s.DataOffset;
        const std::uint64_t frameBytes = static_cast<std::uint64_t>(s.FrameSize) * sizeof(float);
        // Only whole frames after the data offset count: at 1024 floats a frame is 4096 bytes, so
        // 10000 bytes of data hold 2 frames and the last 1808 bytes are ignored.
        const std::uint64_t stored = fileSize > dataOffset_ ? (fileSize - dataOffset_) / frameBytes : 0;
        completeFrames_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(s.Frames, stored));
        if (completeFrames_ < frames_)
            warnings_.push_back(fileName + " is cut after frame #" + std::to_string(completeFrames_) + " of " +
                                std::to_string(frames_) + ": the later points are masked");
        else if (frames_ < points)
            warnings_.push_back(fileName + " holds " + std::to_string(frames_) + " frames for a raster of " +
                                std::to_string(points) + " points: the points not measured are masked");
    }

    const MapLayout& Layout() const override { return layout_; }
    std::vector<std::string> Warnings() const override { return warnings_; }

    void ReadRow(int row, MapRow& into) override
    {
        StartRow(layout_, row, into);
        const auto columns = static_cast<std::uint64_t>(layout_.Columns);
        const std::uint64_t first = static_cast<std::uint64_t>(row) * columns;
        // The frames of a row follow each other in the file whichever way the stage ran.
        const std::uint64_t present = first < completeFrames_ ? std::min(columns, completeFrames_ - first) : 0;
        // present counts the row's frames that lie wholly in the file: with 20 columns and 45
        // complete frames, row 2 starts at frame 40 and has 5, and row 3 has none and reads
        // nothing.
        buffer_.resize(static_cast<std::size_t>(present * frameFloats_));
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(dataOffset_ + first * frameFloats_ * sizeof(float)));
        in_.read(reinterpret_cast<char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size() * sizeof(float)));
        const bool readable = static_cast<std::size_t>(in_.gcount()) == buffer_.size() * sizeof(float);
        // On big-endian hosts each stored float is byte-swapped, so the data is taken as
        // little-endian.
        if constexpr (std::endian::native == std::endian::big) {
            for (float& v : buffer_) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                bits = __builtin_bswap32(bits);
                std::memcpy(&v, &bits, sizeof bits);
            }
        }
        const std::size_t n = layout_.Wavelengths.size();
        for (std::uint64_t k = 0; k < columns; ++k) {
            const std::uint64_t frame = first + k;
            // On odd rows of a serpentine raster, frame k goes to column columns-1-k: with 20
            // columns, row 1's first frame fills column 19.
            const bool backwards = raster_.Serpentine && row % 2 == 1;
            const auto column = static_cast<std::size_t>(backwards ? columns - 1 - k : k);
            // This is tested before the cut, so points past the header's frame count get the
            // not-measured reason.
            if (frame >= frames_) {
                into.Damage[column] = "not measured (the file holds " + std::to_string(frames_) + " frames)";
                continue;
            }
            if (k >= present || !readable) {
                into.Damage[column] = "frame #" + std::to_string(frame) +
                                      " is not in the file (it is cut after frame #" + std::to_string(completeFrames_) +
                                      ")";
                continue;
            }
            // Frames lie frameFloats_ apart in the buffer, while each column takes n values of the
            // row's intensity, n being the wavelength count.
            const float* from = buffer_.data() + k * frameFloats_;
            float* to = into.Intensity.data() + column * n;
            if (descending_)
                std::reverse_copy(from, from + n, to);
            else
                std::copy(from, from + n, to);
        }
        MarkDamagedSpectra(into);
    }

private:
    std::ifstream in_;
    MapLayout layout_;
    SifRaster raster_;
    std::vector<std::string> warnings_;
    std::uint64_t frames_ = 0;
    std::uint64_t completeFrames_ = 0;
    std::uint64_t frameFloats_ = 0;
    std::uint64_t dataOffset_ = 0;
    bool descending_ = false;
    std::vector<float> buffer_;
};

// The raster of a match whose first two groups are its columns and rows, when it is a plausible one.
std::optional<SifRaster> RasterOfMatch(const std::smatch& m)
{
    // At most 7 digits reach here, so stoll cannot overflow. Sides of 0 or over a million, or over
    // 100 million points, give none; 2000 x 60000 is refused.
    const long long columns = std::stoll(m[1].str());
    const long long rows = std::stoll(m[2].str());
    if (columns <= 0 || rows <= 0 || columns > 1'000'000 || rows > 1'000'000 || columns * rows > 100'000'000)
        return std::nullopt;
    return SifRaster{static_cast<int>(columns), static_cast<int>(rows)};
}

}  // namespace

std::optional<SifRaster> RasterOfUserText(const std::string& userText)
{
    // The word raster must not follow a letter; an optional colon may follow it, and x or *
    // separates columns and rows. Step and serpentine are sought only after the match, so "Raster
    // 20 x 15, step 50 um, serpentine" gives 20, 15, 50 um and serpentine.
    static const std::regex kRaster(R"((?:^|[^a-z])raster\s*:?\s*(\d{1,7})\s*[x*]\s*(\d{1,7}))", std::regex::icase);
    static const std::regex kStep(R"(step\s*:?\s*(\d+(?:\.\d*)?)\s*(?:um|micron))", std::regex::icase);
    static const std::regex kSerpentine(R"(serpentine|snake|boustrophedon)", std::regex::icase);
    std::smatch m;
    if (!std::regex_search(userText, m, kRaster))
        return std::nullopt;
    std::optional<SifRaster> raster = RasterOfMatch(m);
    if (!raster)
        return std::nullopt;
    const std::string rest = m.suffix().str();
    std::smatch step;
    if (std::regex_search(rest, step, kStep))
        raster->StepMicrons = std::stod(step[1].str());
    raster->Serpentine = std::regex_search(rest, kSerpentine);
    return raster;
}

std::optional<SifRaster> RasterOfText(const std::string& text)
{
    // The whole text must match, blanks around allowed, with x, X or * between; step and
    // serpentine keep their defaults.
    static const std::regex kGrid(R"(\s*(\d{1,7})\s*[xX*]\s*(\d{1,7})\s*)");
    std::smatch m;
    if (!std::regex_match(text, m, kGrid))
        return std::nullopt;
    return RasterOfMatch(m);
}

std::unique_ptr<MapSource> OpenSifMap(const std::string& fileName, std::optional<SifRaster> raster)
{
    return std::make_unique<SifMapSource>(fileName, raster);
}

}  // namespace orvessa
