#include "config/settings_io.h"

#include "base/message_text.h"
#include "config/ini_file.h"

namespace orvessa {

namespace {

constexpr const char* kSection = "Options";
constexpr const char* kAnalysis = "Analysis";

// Reads the settings keys of one file and tells each value it refuses.
class BoundedReader {
public:
    BoundedReader(const IniFile& ini, const MessageSink& refused) : ini_(ini), refused_(refused) {}

    // The key's value, or def when it is outside its range (then *kept, when given, turns false).
    double Float(const SettingRange& range, double def, bool* kept = nullptr) const
    {
        const double v = ini_.ReadFloat(kSection, range.Key, def);
        return Keep(range, v, kept) ? v : def;
    }
    int32_t Integer(const SettingRange& range, int32_t def, bool* kept = nullptr) const
    {
        const int v = ini_.ReadInteger(kSection, range.Key, def);
        return Keep(range, v, kept) ? v : def;
    }
    void Refuse(const std::string& why) const
    {
        if (refused_)
            refused_("Settings file \"" + ini_.FileName() + "\": " + why + "; the default is used");
    }

private:
    bool Keep(const SettingRange& range, double v, bool* kept) const
    {
        if (range.Holds(v))
            return true;
        Refuse(RangeRefusal(range, ShortForMessage(ini_.ReadString(kSection, range.Key, ""))));
        if (kept)
            *kept = false;
        return false;
    }

    const IniFile& ini_;
    const MessageSink& refused_;
};

}  // namespace

Settings ReadSettings(const IniFile& ini, const Settings& defaults, const MessageSink& refused)
{
    const BoundedReader read(ini, refused);
    Settings o = defaults;
    o.MaxAccuracy = read.Float(kMaxAccuracyRange, defaults.MaxAccuracy);
    o.LineSigma = read.Float(kLineSigmaRange, defaults.LineSigma);
    bool gridKept = true;
    o.SpectrumDim = read.Integer(kSpectrumDimRange, defaults.SpectrumDim, &gridKept);
    o.MinWaveLength = read.Float(kMinWaveLengthRange, defaults.MinWaveLength, &gridKept);
    o.MaxWaveLength = read.Float(kMaxWaveLengthRange, defaults.MaxWaveLength, &gridKept);
    o.MergeShift = read.Float(kMergeShiftRange, defaults.MergeShift);
    o.Shift = read.Float(kShiftRange, defaults.Shift);
    o.SpectrumType = static_cast<uint8_t>(ini.ReadInteger(kSection, "SpectrumType", 0) & 0xFF);
    o.Verdicts = VerdictModeNamed(ini.ReadString(kAnalysis, "Verdicts", "")).value_or(defaults.Verdicts);
    o.Gas = AmbientGasNamed(ini.ReadString(kAnalysis, "AmbientGas", "")).value_or(defaults.Gas);
    // The three grid keys make one grid: a refused one, or a grid without a step (an empty range),
    // leaves the defaults' grid.
    if (gridKept && !Settings::ValidGrid(o.SpectrumDim, o.MinWaveLength, o.MaxWaveLength)) {
        read.Refuse("MaxWaveLength must differ from MinWaveLength");
        gridKept = false;
    }
    if (!gridKept)
        o.SetGrid(defaults.MinWaveLength, defaults.MaxWaveLength, defaults.SpectrumDim);
    return o;
}

void WriteSettings(IniFile& ini, const Settings& settings)
{
    ini.WriteFloat(kSection, "MaxAccuracy", settings.MaxAccuracy);
    ini.WriteFloat(kSection, "LineSigma", settings.LineSigma);
    ini.WriteInteger(kSection, "SpectrumDim", settings.SpectrumDim);
    ini.WriteFloat(kSection, "MinWaveLength", settings.MinWaveLength);
    ini.WriteFloat(kSection, "MaxWaveLength", settings.MaxWaveLength);
    ini.WriteFloat(kSection, "MergeShift", settings.MergeShift);
    ini.WriteFloat(kSection, "Shift", settings.Shift);
    ini.WriteInteger(kSection, "SpectrumType", settings.SpectrumType);
    ini.WriteString(kAnalysis, "Verdicts", VerdictModeName(settings.Verdicts));
    ini.WriteString(kAnalysis, "AmbientGas", AmbientGasName(settings.Gas));
}

}  // namespace orvessa
