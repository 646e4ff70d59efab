#include "readers/sif/sif_file.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace orvessa::sif {
namespace {

constexpr std::string_view kMagic = "Andor Technology Multi-Channel File";
// Polynomials of the calibration block have four terms in every known file; the cap keeps a
// damaged coefficient line from making every pixel's evaluation arbitrarily slow.
constexpr std::size_t kMaxPolynomialTerms = 32;

// A read position in the file's bytes; every read checks what remains.
class ByteCursor {
public:
    ByteCursor(std::string_view data, std::size_t pos) : data_(data), pos_(pos) {}

    std::size_t Pos() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }

    // The bytes up to the next LF, which is consumed; false when there is no LF.
    bool Line(std::string_view& out)
    {
        const std::size_t end = data_.find('\n', pos_);
        if (end == std::string_view::npos)
            return false;
        out = data_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }

    bool Bytes(std::size_t n, std::string_view& out)
    {
        if (n > Remaining())
            return false;
        out = data_.substr(pos_, n);
        pos_ += n;
        return true;
    }

    bool Skip(std::size_t n)
    {
        std::string_view ignored;
        return Bytes(n, ignored);
    }

    // The bytes up to the next space, which is consumed; false at a line end or the file end.
    bool Token(std::string_view& out)
    {
        std::size_t end = pos_;
        while (end < data_.size() && data_[end] != ' ' && data_[end] != '\n')
            ++end;
        if (end >= data_.size() || data_[end] != ' ')
            return false;
        out = data_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }

    bool StartsWith(std::string_view s) const { return data_.substr(pos_).starts_with(s); }
    unsigned char At(std::size_t offset) const { return static_cast<unsigned char>(data_[pos_ + offset]); }

private:
    std::string_view data_;
    std::size_t pos_;
};

std::vector<std::string_view> SplitSpaces(std::string_view line, bool keepEmpty)
{
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (keepEmpty || end > start)
            tokens.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    // A trailing space ends the line, it does not open another token.
    if (keepEmpty && !tokens.empty() && tokens.back().empty())
        tokens.pop_back();
    return tokens;
}

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

template <typename T>
bool ToNumber(std::string_view s, T& value)
{
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ToNumbers(std::string_view line, std::vector<double>& values)
{
    values.clear();
    for (std::string_view t : SplitSpaces(line, false)) {
        double v = 0;
        if (values.size() >= kMaxPolynomialTerms || !ToNumber(t, v))
            return false;
        values.push_back(v);
    }
    return !values.empty();
}

bool IsInteger(std::string_view s)
{
    if (!s.empty() && s.front() == '-')
        s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The readable start of the user text block: text up to the first byte that is neither
// printable nor a line break or tab; the rest of the block is often uninitialised memory.
std::string ReadableText(std::string_view block)
{
    std::string text;
    for (char ch : block) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n' || c == '\r' || c == '\t')
            text += ' ';
        else if (c >= 0x20 && c < 0x7F)
            text += ch;
        else
            break;
    }
    const std::string_view trimmed = TrimSpaces(text);
    return std::string(trimmed);
}

// The acquisition line: six tokens, five raw bytes each followed by a space (they may be any
// byte value, LF and space included), then space-separated tokens up to the line end.
bool ParseAcquisitionLine(ByteCursor& c, Section& s)
{
    std::string_view token;
    for (int i = 0; i < 6; ++i) {
        if (!c.Token(token))
            return false;
        s.Acquisition.emplace_back(token);
    }
    std::string_view raw;
    if (!c.Bytes(10, raw))
        return false;
    for (int i = 0; i < 10; i += 2)
        s.Acquisition.emplace_back(1, raw[static_cast<std::size_t>(i)]);
    std::string_view rest;
    if (!c.Line(rest))
        return false;
    for (std::string_view t : SplitSpaces(rest, true))
        s.Acquisition.emplace_back(t);
    std::uint32_t version = 0;
    return ToNumber(std::string_view(s.Acquisition[0]), version);
}

// Detector model, detector size and the original file name, then the user text block.
bool ParseDetectorAndUserText(ByteCursor& c, Section& s)
{
    std::string_view line;
    if (!c.Line(line))
        return false;
    s.Model = std::string(TrimSpaces(line));

    if (!c.Line(line))
        return false;
    const auto size = SplitSpaces(line, false);
    std::int64_t nameLength = 0;
    if (size.size() < 3 || !ToNumber(size[0], s.DetectorWidth) || !ToNumber(size[1], s.DetectorHeight) ||
        !ToNumber(size[2], nameLength) || nameLength < 0 || static_cast<std::uint64_t>(nameLength) > c.Remaining())
        return false;
    std::string_view name;
    c.Bytes(static_cast<std::size_t>(nameLength), name);
    s.OriginalName = std::string(name);
    if (!c.Line(line))  // the space and LF after the name
        return false;

    if (!c.Line(line))
        return false;
    const auto userText = SplitSpaces(line, false);
    std::int64_t textLength = 0;
    if (userText.size() < 2 || !ToNumber(userText[1], textLength) || textLength < 0 ||
        static_cast<std::uint64_t>(textLength) > c.Remaining())
        return false;
    std::string_view block;
    c.Bytes(static_cast<std::size_t>(textLength), block);
    s.UserText = ReadableText(block);
    if (!c.Line(line) || !line.empty())
        return false;

    // Shutter line: its version, four raw bytes each followed by a space, then two times.
    std::string_view version;
    return c.Token(version) && c.Skip(8) && c.Line(line);
}

bool AtCalibrationSignature(const ByteCursor& c)
{
    // "65539" or "65540", then six raw bytes each after a single space, then LF: 18 bytes.
    if (c.Remaining() < 18 || !(c.StartsWith("65539 ") || c.StartsWith("65540 ")) || c.At(17) != '\n')
        return false;
    for (std::size_t i = 7; i < 17; i += 2)
        if (c.At(i) != ' ')
            return false;
    return true;
}

// Skips the instrument blocks up to the calibration signature; picks up the intensifier line
// on the way (after an empty line, version 65538 or 65539, at least eight numbers).
bool SkipToCalibration(ByteCursor& c, Section& s)
{
    bool previousEmpty = false;
    while (!AtCalibrationSignature(c)) {
        std::string_view line;
        if (!c.Line(line))
            return false;
        if (previousEmpty && s.Intensifier.empty() && (line.starts_with("65538 ") || line.starts_with("65539 "))) {
            const auto tokens = SplitSpaces(line, false);
            if (tokens.size() >= 8 && std::all_of(tokens.begin(), tokens.end(), IsInteger))
                s.Intensifier.assign(tokens.begin(), tokens.end());
        }
        previousEmpty = line.empty();
    }
    return true;
}

bool ParseCalibration(ByteCursor& c, Section& s)
{
    const bool extraLine = c.StartsWith("65540");
    for (int i = 0; i < 3; ++i)
        s.AxisCodes[static_cast<std::size_t>(i)] =
            c.At(6 + 4 * static_cast<std::size_t>(i)) | (c.At(8 + 4 * static_cast<std::size_t>(i)) << 8);
    c.Skip(18);

    std::string_view line;
    std::vector<double> zPolynomial;
    if (!c.Line(line) || !ToNumbers(line, s.XPolynomial) || !c.Line(line) || !ToNumbers(line, s.YPolynomial) ||
        !c.Line(line) || !ToNumbers(line, zPolynomial))
        return false;
    // Raman excitation, pixel width, pixel height, and with block version 65540 one more line.
    for (int i = 0; i < (extraLine ? 4 : 3); ++i)
        if (!c.Line(line))
            return false;

    for (std::string& label : s.Labels) {
        std::uint32_t length = 0;
        std::string_view text;
        if (!c.Line(line) || !ToNumber(TrimSpaces(line), length) || !c.Bytes(length, text))
            return false;
        label = std::string(text);
    }
    return true;
}

// The image structure line and one line per sub-image; the frame size must be the sum of the
// sub-images and the total the product of frames and frame size.
bool ParseImageStructure(ByteCursor& c, Section& s)
{
    std::string_view line;
    if (!c.Line(line))
        return false;
    const auto t = SplitSpaces(line, false);
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t frames = 0, subImages = 0, frameSize = 0;
    std::uint64_t total = 0;
    if (t.size() < 9 || !ToNumber(t[1], left) || !ToNumber(t[2], top) || !ToNumber(t[3], right) ||
        !ToNumber(t[4], bottom) || !ToNumber(t[5], frames) || !ToNumber(t[6], subImages) || !ToNumber(t[7], total) ||
        !ToNumber(t[8], frameSize))
        return false;
    if (subImages == 0 || frameSize == 0 || static_cast<std::uint64_t>(frames) * frameSize != total)
        return false;
    s.AreaLeft = left, s.AreaTop = top, s.AreaRight = right, s.AreaBottom = bottom;
    s.Frames = frames;
    s.FrameSize = frameSize;

    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < subImages; ++i) {
        if (!c.Line(line))
            return false;
        const auto u = SplitSpaces(line, false);
        std::int32_t v[6] = {};
        for (std::size_t k = 0; k < 6; ++k)
            if (u.size() < 7 || !ToNumber(u[k + 1], v[k]))
                return false;
        SubImage sub;
        sub.Left = v[0], sub.Top = v[1], sub.Right = v[2], sub.Bottom = v[3], sub.VBin = v[4], sub.HBin = v[5];
        if (sub.VBin < 1 || sub.HBin < 1)
            return false;
        sub.Width = (sub.Right - sub.Left + 1) / sub.HBin;
        sub.Height = (sub.Top - sub.Bottom + 1) / sub.VBin;
        if (sub.Width < 1 || sub.Height < 1)
            return false;
        sub.Start = sum;
        sum += static_cast<std::uint64_t>(sub.Width) * static_cast<std::uint64_t>(sub.Height);
        if (sum > frameSize)
            return false;
        s.SubImages.push_back(sub);
    }
    return sum == frameSize;
}

// One time stamp line per frame, then an optional marker before the pixels: a line "0", or a
// line "1" followed by one more line per frame.
bool SkipTimeStamps(ByteCursor& c, const Section& s)
{
    std::string_view line;
    for (std::uint32_t i = 0; i < s.Frames; ++i)
        if (!c.Line(line) || !IsInteger(TrimSpaces(line)))
            return false;
    ByteCursor peek = c;
    if (!peek.Line(line))
        return true;
    if (line == "0") {
        c = peek;
    } else if (line == "1") {
        c = peek;
        for (std::uint32_t i = 0; i < s.Frames; ++i)
            if (!c.Line(line))
                return false;
    }
    return true;
}

// False, with the reason (the first one given counts).
bool Fail(std::string& why, std::string reason)
{
    if (why.empty())
        why = std::move(reason);
    return false;
}

// One section from its acquisition line through its pixel data; leaves the cursor after them.
bool ParseSection(ByteCursor& c, bool headerOnly, Section& s, std::string& why)
{
    using Step = bool (*)(ByteCursor&, Section&);
    const std::pair<Step, const char*> steps[] = {
        {ParseAcquisitionLine, "damaged acquisition line"},
        {ParseDetectorAndUserText, "damaged detector or user text block"},
        {SkipToCalibration, "no calibration block"},
        {ParseCalibration, "damaged calibration block"},
        {ParseImageStructure, "damaged image structure"},
        {[](ByteCursor& cursor, Section& section) { return SkipTimeStamps(cursor, section); },
         "damaged or cut in the frame time stamps"},
    };
    for (const auto& [step, reason] : steps) {
        const std::size_t at = c.Pos();
        if (!step(c, s))
            return Fail(why, std::string(reason) + " at byte " + std::to_string(at));
    }
    s.DataOffset = c.Pos();
    if (headerOnly)
        return true;
    // At least one whole frame must be there; a file cut inside its pixels keeps the frames
    // that are complete (reading a later one reports that it is missing).
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(s.FrameSize) * sizeof(float);
    const std::uint64_t available = c.Remaining();
    if (frameBytes > available)
        return Fail(why, "cut inside frame #0 of " + std::to_string(s.Frames));
    s.CompleteFrames = static_cast<std::uint32_t>(std::min<std::uint64_t>(s.Frames, available / frameBytes));
    c.Skip(static_cast<std::size_t>(frameBytes * s.CompleteFrames));
    return true;
}

bool ParseSignalAndSections(std::string bytes, bool headerOnly, SifFile& file, std::string& why)
{
    file = SifFile{};
    file.Bytes = std::move(bytes);
    file.HeaderOnly = headerOnly;
    ByteCursor c(file.Bytes, 0);
    std::string_view line;
    if (!c.Line(line) || TrimSpaces(line) != kMagic)
        return Fail(why, "not a SIF file: no \"" + std::string(kMagic) + "\" line at its start");
    if (!c.Line(line))
        return Fail(why, "cut after its first line");

    Section signal;
    if (!ParseSection(c, headerOnly, signal, why))
        return false;
    const bool signalComplete = signal.CompleteFrames == signal.Frames;
    file.Sections[0] = std::move(signal);
    if (headerOnly || !signalComplete)
        return true;

    // Four flag lines follow the signal: reference, background, live, source. A "1" is followed
    // at once by that section. A damaged optional section ends the search; the signal stays.
    for (std::size_t i = 1; i < file.Sections.size(); ++i) {
        if (!c.Line(line) || (line != "0" && line != "1"))
            break;
        if (line == "0")
            continue;
        Section section;
        std::string ignored;
        if (!ParseSection(c, false, section, ignored))
            break;
        const bool complete = section.CompleteFrames == section.Frames;
        file.Sections[i] = std::move(section);
        if (!complete)
            break;
    }
    return true;
}

}  // namespace

const SubImage& Section::SubImageOf(std::uint64_t index) const
{
    // Sub-images are in frame order; the last one that starts at or before the index holds it.
    auto it = std::upper_bound(SubImages.begin(), SubImages.end(), index,
                               [](std::uint64_t i, const SubImage& sub) { return i < sub.Start; });
    return *(it - 1);
}

double EvaluatePolynomial(const std::vector<double>& c, double x)
{
    double y = 0;
    for (auto it = c.rbegin(); it != c.rend(); ++it)
        y = y * x + *it;
    return y;
}

std::optional<std::uint64_t> XCalibrationTurnsAt(const Section& section)
{
    for (const SubImage& sub : section.SubImages) {
        int direction = 0;
        double previous = 0;
        for (std::int64_t j = 0; j < sub.Width; ++j) {
            const double value = EvaluatePolynomial(section.XPolynomial,
                                                    static_cast<double>(sub.Left) + static_cast<double>(j * sub.HBin));
            if (j > 0 && value != previous) {
                const int step = value > previous ? 1 : -1;
                if (direction != 0 && step != direction)
                    return sub.Start + static_cast<std::uint64_t>(j);
                direction = step;
            }
            previous = value;
        }
    }
    return std::nullopt;
}

bool ParseSif(std::string bytes, bool headerOnly, SifFile& file, std::string* why)
{
    std::string reason;
    const bool ok = ParseSignalAndSections(std::move(bytes), headerOnly, file, reason);
    if (why)
        *why = ok ? std::string() : reason;
    return ok;
}

}  // namespace orvessa::sif
