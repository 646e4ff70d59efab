/*
 * Answers property queries by name for one parsed Section, through a fixed table that maps each
 * name to a getter. A getter reads a numeric token of the acquisition line, a raw byte of it (as a
 * number or through a code-to-name table), the intensifier line, or a field the parser already
 * filled in. SectionProperty scans the table and separates a name that is absent (UnknownName)
 * from one whose getter is null or yields nothing (NotHeld). Getters never fail loudly: a short or
 * malformed acquisition line only makes single properties not held. Derived numbers are printed
 * with six significant digits.
 */
#include "readers/sif/sif_properties.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <utility>

// Where each property comes from. Most are fields of the acquisition line, whose fields follow
// the order of the camera software's acquisition record; the positions marked "checked" agree
// with the vendor's information exports or with the known settings of the sample files, the
// others follow from their neighbours. Properties whose place in the file is unknown are
// reported as not held.
namespace orvessa::sif {
namespace {

using PropertyValue = std::optional<std::string>;
using PropertyGetter = PropertyValue (*)(const Section&);

struct PropertyEntry {
    std::string_view Name;
    PropertyGetter Get;  // nullptr: a property of the library that this reader does not find in files
};

// Uses the shortest of fixed or exponent notation with six significant digits, as printf's %g
// does: 1 / 0.3 gives "3.33333" and 5000 ps as seconds gives "5e-09". The longest such text, a
// negative value with a three-digit exponent, is far below 32 bytes, so the error code is not
// checked.
std::string FormatNumber(double v)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// The whole text must be consumed, so "1.5x" fails. std::from_chars takes no leading '+' or
// whitespace, so "+1" and " 1" fail, while "inf" and "nan" are accepted.
bool ToDouble(std::string_view s, double& v)
{
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// A numeric field of the acquisition line, as written in the file.
PropertyValue Field(const Section& s, std::size_t i)
{
    // The token is only checked to be numeric and is returned unchanged, so "1e-05" stays "1e-05"
    // rather than being reformatted. A one-character raw-byte token passes only when that byte
    // happens to be a digit.
    double v = 0;
    if (i >= s.Acquisition.size() || !ToDouble(s.Acquisition[i], v))
        return std::nullopt;
    return s.Acquisition[i];
}

std::optional<double> FieldValue(const Section& s, std::size_t i)
{
    // Same check as Field, but it returns the parsed value, for getters that compute with it.
    double v = 0;
    if (i >= s.Acquisition.size() || !ToDouble(s.Acquisition[i], v))
        return std::nullopt;
    return v;
}

// A single raw byte of the acquisition line.
std::optional<int> RawField(const Section& s, std::size_t i)
{
    // Raw bytes are stored by ParseAcquisitionLine as one-character tokens, so any other length
    // means the index does not hold a raw byte. The cast through unsigned char keeps bytes above
    // 0x7F in 0..255 instead of going negative.
    if (i >= s.Acquisition.size() || s.Acquisition[i].size() != 1)
        return std::nullopt;
    return static_cast<unsigned char>(s.Acquisition[i][0]);
}

PropertyValue RawText(const Section& s, std::size_t i)
{
    // Reports the byte's numeric value, not the character: byte 0x04 gives "4".
    const auto v = RawField(s, i);
    return v ? PropertyValue(std::to_string(*v)) : std::nullopt;
}

template <std::size_t N>
PropertyValue RawName(const Section& s, std::size_t i, const std::array<std::pair<int, std::string_view>, N>& names)
{
    // Linear search of a small table. A byte with no entry, such as mode 0, gives not held here,
    // while RawText at the same index still reports "0".
    const auto v = RawField(s, i);
    if (v)
        for (const auto& [code, name] : names)
            if (code == *v)
                return std::string(name);
    return std::nullopt;
}

constexpr std::array<std::pair<int, std::string_view>, 5> kReadPatterns{{
    {0, "Full Vertical Binning"},
    {1, "Multi-Track"},
    {2, "Multi-Track (User defined)"},
    {3, "Single-Track"},
    {4, "Image"},
}};

constexpr std::array<std::pair<int, std::string_view>, 5> kModes{{
    {1, "Single Scan"},
    {2, "Accumulate"},
    {3, "Kinetic Series"},
    {4, "Fast Kinetics"},
    {5, "Run Till Abort"},
}};

// Trigger codes are sparse; a byte of 2 or 8 makes TriggerSourceFullName not held while
// TriggerSource still gives the number.
constexpr std::array<std::pair<int, std::string_view>, 7> kTriggers{{
    {0, "Internal"},
    {1, "External"},
    {6, "External Start"},
    {7, "External Exposure"},
    {9, "External FVB EM"},
    {10, "Software Trigger"},
    {12, "External Charge Shifting"},
}};

// The start of the acquisition in local time, written like the C library's ctime:
// "Fri Sep  8 22:03:52 2017". Fixed English names, whatever the process locale.
PropertyValue FormattedTime(const Section& s)
{
    static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    long long seconds = 0;
    // Token 4 holds Unix seconds as an integer; a fractional value or one with a '+' sign is not
    // held.
    if (s.Acquisition.size() < 5)
        return std::nullopt;
    const std::string& text = s.Acquisition[4];
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // The round trip through time_t rejects seconds that do not fit it. The weekday and month are
    // range-checked before they index the name arrays, so a bad localtime_r result cannot read
    // past them.
    if (static_cast<long long>(t) != seconds || !localtime_r(&t, &tm) || tm.tm_wday < 0 || tm.tm_wday > 6 ||
        tm.tm_mon < 0 || tm.tm_mon > 11)
        return std::nullopt;
    char buffer[64];
    // The day is padded with a space to two characters, as ctime does. With the zone set to UTC, 0
    // seconds gives "Thu Jan  1 00:00:00 1970". The year is widened to long long so the +1900
    // cannot overflow, and 64 bytes hold the widest possible result.
    std::snprintf(buffer, sizeof buffer, "%s %s %2d %02d:%02d:%02d %lld", kDays[tm.tm_wday].data(),
                  kMonths[tm.tm_mon].data(), tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(tm.tm_year) + 1900);
    return std::string(buffer);
}

// Gate delay (token 6) or width (token 7) of the intensifier line, in picoseconds; files
// without that line keep them in the acquisition line (tokens 22 and 23). Reported in seconds
// like the other times.
PropertyValue GateTime(const Section& s, std::size_t intensifierToken, std::size_t acquisitionToken)
{
    double ps = 0;
    // When the intensifier line exists it is the only source, even if its token is not a number.
    // Tokens 6 and 7 always exist because SkipToCalibration keeps that line only with at least
    // eight tokens.
    if (!s.Intensifier.empty()) {
        if (!ToDouble(s.Intensifier[intensifierToken], ps))
            return std::nullopt;
    } else {
        const auto v = FieldValue(s, acquisitionToken);
        if (!v)
            return std::nullopt;
        ps = *v;
    }
    // Picoseconds to seconds, for example 5000 ps gives "5e-09".
    return FormatNumber(ps * 1e-12);
}

const SubImage* FirstSubImage(const Section& s)
{
    // Sub-image properties describe only the first sub-image; later ones are not reported, and a
    // section with none reports them as not held.
    return s.SubImages.empty() ? nullptr : &s.SubImages.front();
}

// Takes a pointer to the SubImage member, so a single function serves all six coordinate and
// binning properties.
PropertyValue SubImageValue(const Section& s, std::int64_t SubImage::*member)
{
    const SubImage* sub = FirstSubImage(s);
    return sub ? PropertyValue(std::to_string(sub->*member)) : std::nullopt;
}

// The element count is part of the type: more than 108 initialisers fail to compile, and fewer
// leave default entries with an empty name and no getter. Lookup takes the first entry whose name
// matches. Some entries share a source on purpose, Head and HeadModel both report Model, and
// DataType and YAxisType both report Labels[1].
const std::array<PropertyEntry, 108> kProperties{{
    {"Type", [](const Section& s) { return Field(s, 1); }},
    {"Active", [](const Section& s) { return Field(s, 2); }},
    {"Version", [](const Section& s) { return Field(s, 0); }},  // checked
    {"Time", [](const Section& s) { return Field(s, 4); }},     // checked, Unix seconds
    {"FormattedTime", FormattedTime},
    {"FileName", [](const Section& s) { return PropertyValue(s.OriginalName); }},
    {"Temperature", [](const Section& s) { return Field(s, 5); }},               // checked
    {"UnstabalizedTemperature", [](const Section& s) { return Field(s, 47); }},  // checked
    {"Head", [](const Section& s) { return PropertyValue(s.Model); }},
    {"HeadModel", [](const Section& s) { return PropertyValue(s.Model); }},  // checked
    {"StoreType", [](const Section& s) { return RawText(s, 7); }},
    {"DataType", [](const Section& s) { return PropertyValue(s.Labels[1]); }},  // checked
    {"SIDisplacement", nullptr},
    {"SINumberSubFrames", nullptr},
    {"PixelReadOutTime", [](const Section& s) { return Field(s, 18); }},  // checked, seconds
    {"TrackHeight", [](const Section& s) { return Field(s, 25); }},
    {"ReadPattern", [](const Section& s) { return RawText(s, 27); }},  // checked
    {"ReadPatternFullName", [](const Section& s) { return RawName(s, 27, kReadPatterns); }},
    {"ShutterDelay", [](const Section& s) { return RawText(s, 28); }},
    {"CentreRow", [](const Section& s) { return Field(s, 29); }},
    {"RowOffset", [](const Section& s) { return Field(s, 30); }},
    {"Operation", [](const Section& s) { return Field(s, 31); }},
    {"Mode", [](const Section& s) { return RawText(s, 9); }},  // checked
    {"ModeFullName", [](const Section& s) { return RawName(s, 9, kModes); }},
    {"TriggerSource", [](const Section& s) { return RawText(s, 10); }},  // checked
    {"TriggerSourceFullName", [](const Section& s) { return RawName(s, 10, kTriggers); }},
    {"TriggerLevel", [](const Section& s) { return Field(s, 11); }},
    {"ExposureTime", [](const Section& s) { return Field(s, 12); }},  // checked, seconds
    {"Delay", [](const Section& s) { return Field(s, 13); }},
    {"IntegrationCycleTime", [](const Section& s) { return Field(s, 14); }},  // checked
    {"NumberIntegrations", [](const Section& s) { return Field(s, 15); }},    // checked
    {"KineticCycleTime", [](const Section& s) { return Field(s, 17); }},      // checked
    {"FlipX", [](const Section& s) { return Field(s, 32); }},
    {"FlipY", [](const Section& s) { return Field(s, 33); }},
    {"Clock", [](const Section& s) { return Field(s, 34); }},
    {"AClock", [](const Section& s) { return Field(s, 35); }},
    {"IOC", [](const Section& s) { return Field(s, 38); }},
    // Accumulation frequency in Hz, as the vendor's information export derives it.
    {"Frequency",
     [](const Section& s) {
         // Token 14 is the accumulation cycle time in seconds, so a cycle of 0.5 gives "2". A zero
         // or negative cycle is not held rather than dividing by zero.
         const auto cycle = FieldValue(s, 14);
         return cycle && *cycle > 0 ? PropertyValue(FormatNumber(1 / *cycle)) : std::nullopt;
     }},
    {"NumberPulses", [](const Section& s) { return Field(s, 45); }},
    {"FrameTransferAcquisitionMode", [](const Section& s) { return Field(s, 46); }},
    {"BaselineClamp", [](const Section& s) { return Field(s, 48); }},  // checked
    {"PreScan", [](const Section& s) { return Field(s, 49); }},        // checked
    {"EMRealGain", [](const Section& s) { return Field(s, 50); }},
    {"BaselineOffset", [](const Section& s) { return Field(s, 51); }},  // checked
    {"SWVersion", [](const Section& s) { return Field(s, 52); }},
    // Software version of the acquisition, four numbers (checked).
    {"SWVersionEx",
     [](const Section& s) {
         std::string v;
         for (std::size_t i = 54; i < 58; ++i) {
             const auto part = Field(s, i);
             if (!part)
                 return PropertyValue();
             v += (i > 54 ? "." : "") + *part;
         }
         return PropertyValue(v);
     }},
    {"MCP", [](const Section& s) { return s.Intensifier.empty() ? PropertyValue() : PropertyValue(s.Intensifier[3]); }},
    {"Gain", [](const Section& s) { return Field(s, 21); }},                // checked
    {"VerticalClockAmp", [](const Section& s) { return Field(s, 40); }},    // checked
    {"VerticalShiftSpeed", [](const Section& s) { return Field(s, 41); }},  // checked, seconds
    {"OutputAmplifier", [](const Section& s) { return Field(s, 42); }},
    {"PreAmplifierGain", [](const Section& s) { return Field(s, 43); }},  // checked
    {"Serial", [](const Section& s) { return Field(s, 44); }},            // checked
    {"DetectorFormatX", [](const Section& s) { return PropertyValue(std::to_string(s.DetectorWidth)); }},
    {"DetectorFormatZ", [](const Section& s) { return PropertyValue(std::to_string(s.DetectorHeight)); }},
    {"NumberImages", [](const Section& s) { return PropertyValue(std::to_string(s.Frames)); }},
    {"NumberSubImages", [](const Section& s) { return PropertyValue(std::to_string(s.SubImages.size())); }},
    {"SubImageHBin", [](const Section& s) { return SubImageValue(s, &SubImage::HBin); }},
    {"SubImageVBin", [](const Section& s) { return SubImageValue(s, &SubImage::VBin); }},
    {"SubImageLeft", [](const Section& s) { return SubImageValue(s, &SubImage::Left); }},
    {"SubImageRight", [](const Section& s) { return SubImageValue(s, &SubImage::Right); }},
    {"SubImageTop", [](const Section& s) { return SubImageValue(s, &SubImage::Top); }},
    {"SubImageBottom", [](const Section& s) { return SubImageValue(s, &SubImage::Bottom); }},
    {"Baseline", nullptr},
    {"CCDLeft", [](const Section& s) { return PropertyValue(std::to_string(s.AreaLeft)); }},
    {"CCDRight", [](const Section& s) { return PropertyValue(std::to_string(s.AreaRight)); }},
    {"CCDTop", [](const Section& s) { return PropertyValue(std::to_string(s.AreaTop)); }},
    {"CCDBottom", [](const Section& s) { return PropertyValue(std::to_string(s.AreaBottom)); }},
    {"Sensitivity", [](const Section& s) { return Field(s, 63); }},
    {"DetectionWavelength", [](const Section& s) { return Field(s, 64); }},
    {"CountConvertMode", nullptr},
    {"IsCountConvert", nullptr},
    // The three axes as the calibration block describes them: label and code.
    {"XAxisType", [](const Section& s) { return PropertyValue(s.Labels[0]); }},
    {"XAxisUnit", [](const Section& s) { return PropertyValue(std::to_string(s.AxisCodes[0])); }},
    {"YAxisType", [](const Section& s) { return PropertyValue(s.Labels[1]); }},
    {"YAxisUnit", [](const Section& s) { return PropertyValue(std::to_string(s.AxisCodes[1])); }},
    {"ZAxisType", [](const Section& s) { return PropertyValue(s.Labels[2]); }},
    {"ZAxisUnit", [](const Section& s) { return PropertyValue(std::to_string(s.AxisCodes[2])); }},
    {"UserText", [](const Section& s) { return PropertyValue(s.UserText); }},
    {"IsPhotonCountingEnabled", nullptr},
    {"NumberThresholds", nullptr},
    {"Threshold1", nullptr},
    {"Threshold2", nullptr},
    {"Threshold3", nullptr},
    {"Threshold4", nullptr},
    {"AveragingFilterMode", nullptr},
    {"AveragingFactor", nullptr},
    {"FrameCount", nullptr},
    {"NoiseFilter", nullptr},
    {"Threshold", nullptr},
    {"TimeStamp", nullptr},
    {"OutputAEnabled", nullptr},
    {"OutputAWidth", nullptr},
    {"OutputADelay", nullptr},
    {"OutputAPolarity", nullptr},
    {"OutputBEnabled", nullptr},
    {"OutputBWidth", nullptr},
    {"OutputBDelay", nullptr},
    {"OutputBPolarity", nullptr},
    {"OutputCEnabled", nullptr},
    {"OutputCWidth", nullptr},
    {"OutputCDelay", nullptr},
    {"OutputCPolarity", nullptr},
    {"GateMode", [](const Section& s) { return Field(s, 53); }},
    {"GateWidth", [](const Section& s) { return GateTime(s, 7, 23); }},  // checked
    {"GateDelay", [](const Section& s) { return GateTime(s, 6, 22); }},  // checked
    {"GateDelayStep", [](const Section& s) { return Field(s, 24); }},
    {"GateWidthStep", nullptr},
}};

}  // namespace

PropertyLookup SectionProperty(const Section& s, std::string_view name, std::string& value)
{
    // Linear scan with an exact, case-sensitive name comparison. The cost is at most 108 string
    // comparisons per query.
    for (const PropertyEntry& entry : kProperties) {
        if (entry.Name != name)
            continue;
        // A null getter and a getter that yields nothing both give NotHeld, so callers cannot tell
        // a property this reader never finds from one absent in this file.
        PropertyValue v = entry.Get ? entry.Get(s) : std::nullopt;
        if (!v)
            return PropertyLookup::NotHeld;
        // `value` is written only on Found; on NotHeld or UnknownName it keeps whatever the caller
        // had in it.
        value = std::move(*v);
        return PropertyLookup::Found;
    }
    return PropertyLookup::UnknownName;
}

}  // namespace orvessa::sif
