/*
 * Builds the table of setting definitions and the lookups over it. Each row binds one Settings
 * member through GetField and SetField, which are instantiated on a member pointer, so every field
 * is read and written as a double whatever its own type. FindSetting and ChoiceNamed match words
 * without regard to letter case through SameWord. SettingText renders a field as its file text,
 * and SettingRefusal checks one value against its row. FirstRangeRefusal applies that check to
 * each row in table order and then tests the grid. VerdictModeName and AmbientGasName take their
 * words from the same rows, so names and file words cannot drift apart.
 */
#include "config/setting_table.h"

#include "base/input_file.h"
#include "base/number_format.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace orvessa {

namespace {

// Section names of the settings file. kGrid is the Group shared by the three grid rows,
// SpectrumDim, MinWaveLength and MaxWaveLength.
constexpr const char* kOptions = "Options";
constexpr const char* kAnalysis = "Analysis";
constexpr const char* kQuantification = "Quantification";
constexpr const char* kGrid = "grid";

// Taking the member pointer as a template argument yields a plain function that fits the Get
// pointer of a row. Enum and bool fields become their numbers: AmbientGas::Helium reads as 2.0 and
// true reads as 1.0.
template <auto Member>
double GetField(const Settings& settings)
{
    return static_cast<double>(settings.*Member);
}

template <auto Member>
void SetField(Settings& settings, double value)
{
    using Field = std::remove_cvref_t<decltype(settings.*Member)>;
    // Enum fields are converted through int, so a fraction is cut toward zero: 1.9 stores value 1.
    // A bool field takes any non-zero value as true.
    if constexpr (std::is_enum_v<Field>)
        settings.*Member = static_cast<Field>(static_cast<int>(value));
    else
        settings.*Member = static_cast<Field>(value);
}

// Sizes are compared first, so std::equal never reads past the shorter word. Each char goes
// through unsigned char because std::tolower requires a value an unsigned char can hold.
bool SameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Meant only for keys of the table. When no choice carries the value, the first choice's word is
// returned rather than null.
const char* WordOf(const char* key, int value)
{
    const SettingDefinition* definition = FindSetting(key);
    for (const SettingChoice& c : definition->Choices)
        if (c.Value == value)
            return c.Word;
    return definition->Choices.front().Word;
}

}  // namespace

// Built once, on first use, as a function-local static. The row order is the order of the settings
// file, and it is independent of DialogRow: MaxAccuracy comes first here but sits on dialog row 6.
// For a choice with a CheckLabel, the first choice means checked, which is why Quantify lists on
// before off.
const std::vector<SettingDefinition>& SettingTable()
{
    // clang-format off
    // A line is a few tenths of a nanometre wide; 2 nm already blurs neighbouring lines together.
    static const std::vector<SettingDefinition> kTable = {
        {.Key = "MaxAccuracy", .Section = kOptions, .Keyword = "max_accuracy", .Type = SettingType::Float,
         .Min = 0, .Max = 100, .Unit = "grade", .Label = "Max Error", .Help = "Maximal Deviation of Line Intensity",
         .DialogRow = 6, .Get = GetField<&Settings::MaxAccuracy>, .Set = SetField<&Settings::MaxAccuracy>},
        {.Key = "LineSigma", .Section = kOptions, .Keyword = "line_sigma", .Type = SettingType::Float, .Min = 1e-6,
         .Max = 2, .Unit = "nm", .Label = "Line St Deviation", .Help = "Standart Deviation of WL for Pseudo Spectra",
         .DialogRow = 5, .Get = GetField<&Settings::LineSigma>, .Set = SetField<&Settings::LineSigma>},
        {.Key = "SpectrumDim", .Section = kOptions, .Keyword = "spectrum_dim", .Type = SettingType::Integer, .Min = 2,
         .Max = static_cast<double>(kMaxSpectrumPoints), .Unit = "points", .Label = "Spectrum Size",
         .Help = "Number of points in combined spectrum", .DialogRow = 4, .Group = kGrid,
         .Get = GetField<&Settings::SpectrumDim>, .Set = SetField<&Settings::SpectrumDim>},
        {.Key = "MinWaveLength", .Section = kOptions, .Keyword = "min_wavelength", .Type = SettingType::Float,
         .Min = -kMaxAbsWavelength, .Max = kMaxAbsWavelength, .Unit = "nm", .Label = "Minimal WL",
         .Help = "First WL of the First Spectrometer", .DialogRow = 0, .Group = kGrid,
         .Get = GetField<&Settings::MinWaveLength>, .Set = SetField<&Settings::MinWaveLength>},
        {.Key = "MaxWaveLength", .Section = kOptions, .Keyword = "max_wavelength", .Type = SettingType::Float,
         .Min = -kMaxAbsWavelength, .Max = kMaxAbsWavelength, .Unit = "nm", .Label = "Maximal WL",
         .Help = "Last WL of the second spectrometer", .DialogRow = 1, .Group = kGrid,
         .Get = GetField<&Settings::MaxWaveLength>, .Set = SetField<&Settings::MaxWaveLength>},
        {.Key = "MergeShift", .Section = kOptions, .Keyword = "merge_shift", .Type = SettingType::Float, .Min = -100,
         .Max = 100, .Unit = "nm", .Label = "Merge Shift",
         .Help = "Inter spectrometers shift. Is applied to the second spectra ", .DialogRow = 2,
         .Get = GetField<&Settings::MergeShift>, .Set = SetField<&Settings::MergeShift>},
        {.Key = "Shift", .Section = kOptions, .Keyword = "shift", .Type = SettingType::Float, .Min = -100, .Max = 100,
         .Unit = "nm", .Label = "Total Shift", .Help = "Shift of the combined spectra", .DialogRow = 3,
         .Get = GetField<&Settings::Shift>, .Set = SetField<&Settings::Shift>},
        {.Key = "SpectrumType", .Section = kOptions, .Keyword = "spectrum_type", .Type = SettingType::Choice,
         .Choices = {{0, "0", "Intensity"}, {1, "1", "Probability"}, {2, "2", "Strength"}}, .StoredAsNumber = true,
         .Label = "NIST DB Column",
         .Help = "Which value of a line the element spectra and the identification use: its observed relative "
                 "intensity, its transition probability or its line strength",
         .DialogRow = 7, .Get = GetField<&Settings::SpectrumType>, .Set = SetField<&Settings::SpectrumType>},
        {.Key = "Verdicts", .Section = kAnalysis, .Keyword = "verdicts", .Type = SettingType::Choice,
         .Choices = {{static_cast<int>(VerdictMode::Verified), "verified", "verified"},
                     {static_cast<int>(VerdictMode::Literal), "literal", "literal"}},
         .Label = "Verdicts",
         .Help = "Verified: weigh lines shared with other elements, the number of elements tested, missing strong "
                 "lines and the ambient gas; literal: every element tested on its own",
         .CheckLabel = "Verified verdicts", .DialogRow = 8, .Get = GetField<&Settings::Verdicts>,
         .Set = SetField<&Settings::Verdicts>},
        {.Key = "AmbientGas", .Section = kAnalysis, .Keyword = "ambient_gas", .Type = SettingType::Choice,
         .Choices = {{static_cast<int>(AmbientGas::Air), "air", "air"},
                     {static_cast<int>(AmbientGas::Argon), "argon", "argon"},
                     {static_cast<int>(AmbientGas::Helium), "helium", "helium"},
                     {static_cast<int>(AmbientGas::None), "none", "none"}},
         .Label = "Ambient gas", .Help = "The gas around the plasma: its lines show in every spectrum",
         .DialogRow = 9, .Get = GetField<&Settings::Gas>, .Set = SetField<&Settings::Gas>},
        {.Key = "TraceShare", .Section = kAnalysis, .Keyword = "trace_share", .Type = SettingType::Float, .Min = 0,
         .Max = 100, .Unit = "%", .Label = "Trace below",
         .Help = "A detected element whose lines carry less of the peak signal is a trace (verified verdicts)",
         .DialogRow = 10, .Get = GetField<&Settings::TraceSharePercent>, .Set = SetField<&Settings::TraceSharePercent>},
        {.Key = "Quantify", .Section = kQuantification, .Keyword = "quantify", .Type = SettingType::Choice,
         .Choices = {{1, "on", "on"}, {0, "off", "off"}}, .Label = "Quantify",
         .Help = "After every identification, the plasma's temperature and density and the amounts of the detected "
                 "elements, without standards",
         .CheckLabel = "Quantify the detected elements", .DialogRow = 11, .Get = GetField<&Settings::Quantify>,
         .Set = SetField<&Settings::Quantify>},
        {.Key = "Closure", .Section = kQuantification, .Keyword = "closure", .Type = SettingType::Choice,
         .Choices = {{static_cast<int>(Closure::Elements), "elements", "elements"},
                     {static_cast<int>(Closure::Oxides), "oxides", "oxides"}},
         .Label = "Closure", .Help = "The amounts add up to 100 % as elements, or as oxides (rocks and soils)",
         .DialogRow = 12, .Get = GetField<&Settings::QuantityClosure>, .Set = SetField<&Settings::QuantityClosure>},
        {.Key = "MinTemperature", .Section = kQuantification, .Keyword = "min_temperature", .Type = SettingType::Float,
         .Min = 1000, .Max = 100000, .Unit = "K", .Label = "Lowest temperature",
         .Help = "A plasma temperature found below is no result", .DialogRow = 13,
         .Get = GetField<&Settings::MinTemperatureK>, .Set = SetField<&Settings::MinTemperatureK>},
        {.Key = "MaxTemperature", .Section = kQuantification, .Keyword = "max_temperature", .Type = SettingType::Float,
         .Min = 1000, .Max = 100000, .Unit = "K", .Label = "Highest temperature",
         .Help = "A plasma temperature found above is no result", .DialogRow = 14,
         .Get = GetField<&Settings::MaxTemperatureK>, .Set = SetField<&Settings::MaxTemperatureK>},
        {.Key = "MonteCarloDraws", .Section = kQuantification, .Keyword = "monte_carlo_draws",
         .Type = SettingType::Integer, .Min = 0, .Max = 10000, .Unit = "fits", .Label = "Monte-Carlo draws",
         .Help = "Fits again on line intensities drawn within their noise, for the spread of every result",
         .DialogRow = 15, .Get = GetField<&Settings::MonteCarloDraws>, .Set = SetField<&Settings::MonteCarloDraws>},
    };
    // clang-format on
    return kTable;
}

// A linear search over the rows, so "linesigma" finds the LineSigma row. Returns null for an
// unknown key.
const SettingDefinition* FindSetting(std::string_view key)
{
    for (const SettingDefinition& d : SettingTable())
        if (SameWord(d.Key, key))
            return &d;
    return nullptr;
}

// Float values use FloatToStr, which follows the user's number format. Integer values are cut
// toward zero through int64_t.
std::string SettingText(const SettingDefinition& definition, const Settings& settings)
{
    const double value = definition.Get(settings);
    switch (definition.Type) {
    case SettingType::Float: return FloatToStr(value);
    case SettingType::Integer: return std::to_string(static_cast<int64_t>(value));
    case SettingType::Choice: break;
    }
    // Choice values give their word. For SpectrumType, which is stored as a number, the words are
    // the digits themselves, so Strength gives "2". A value that matches no choice, such as 7 for
    // AmbientGas, falls back to its digits, "7".
    for (const SettingChoice& c : definition.Choices)
        if (c.Value == static_cast<int>(value))
            return c.Word;
    return std::to_string(static_cast<int>(value));
}

const SettingChoice* ChoiceNamed(const SettingDefinition& definition, std::string_view text)
{
    // Only Word is compared. Because a number-stored choice has its digits as its word, "2" finds
    // Strength through this same path.
    for (const SettingChoice& c : definition.Choices)
        if (SameWord(c.Word, text))
            return &c;
    return nullptr;
}

std::string SettingRefusal(const SettingDefinition& definition, double value, const std::string& text)
{
    // For numbers, a NaN fails both comparisons and is therefore refused. LineSigma = 3, for
    // example, yields RangeRefusal's "is outside" message with the row's Min and Max.
    if (definition.Type != SettingType::Choice)
        return value >= definition.Min && value <= definition.Max
                   ? std::string()
                   : RangeRefusal(definition.Key, definition.Min, definition.Max, text);
    std::string words;
    // The loop returns empty at the first matching value and otherwise gathers every word for the
    // message. A fractional value such as 1.5 matches no int Value, so for Verdicts it gives
    // "Verdicts = <text> is not one of verified, literal".
    for (const SettingChoice& c : definition.Choices) {
        if (c.Value == value)
            return {};
        words += (words.empty() ? "" : ", ") + std::string(c.Word);
    }
    return std::string(definition.Key) + " = " + text + " is not one of " + words;
}

std::string FirstRangeRefusal(const Settings& settings)
{
    for (const SettingDefinition& d : SettingTable()) {
        const double value = d.Get(settings);
        // The text passed in is SettingText of the same field, so the message shows the value as
        // the file would hold it.
        if (std::string why = SettingRefusal(d, value, SettingText(d, settings)); !why.empty())
            return why;
    }
    // This check runs only after every row has passed, and SpectrumDim's row already refuses
    // values below 2. By this point ValidGrid can fail only on equal wavelengths, which is why the
    // message names just those two.
    if (!Settings::ValidGrid(settings.SpectrumDim, settings.MinWaveLength, settings.MaxWaveLength))
        return "MaxWaveLength must differ from MinWaveLength";
    return {};
}

// The words come from the Verdicts row of the table, so they match what the settings file stores.
const char* VerdictModeName(VerdictMode mode)
{
    return WordOf("Verdicts", static_cast<int>(mode));
}

const char* AmbientGasName(AmbientGas gas)
{
    return WordOf("AmbientGas", static_cast<int>(gas));
}

}  // namespace orvessa
