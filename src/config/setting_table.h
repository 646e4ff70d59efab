#pragma once
// Every field of the settings record described once: its key and section in the settings file, its
// type, the values it may take, its unit, its label and help in the settings dialog, and its keyword
// in the Python module. Reading and writing the settings file, the refusal of bad values,
// orvessa-cli --show-settings, the settings dialog and the Python keywords all go by this table. A
// new setting is a field of Settings (with its default) and one row of the table.
#include "config/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

enum class SettingType {
    Float,    // a number; in the settings file in the user's number format
    Integer,  // a whole number
    Choice,   // one of Choices; in the settings file its word, or its value when StoredAsNumber
};

// One value a choice may take.
struct SettingChoice {
    int Value;          // of the enumerator
    const char* Word;   // in the settings file, --show-settings and Python ("air")
    const char* Label;  // in the settings dialog ("Intensity")
};

struct SettingDefinition {
    const char* Key = "";      // in the settings file, --show-settings and Python's dictionary of values
    const char* Section = "";  // of the settings file
    const char* Keyword = "";  // the Python module's keyword argument
    SettingType Type = SettingType::Float;
    double Min = 0;  // a number beyond Min .. Max is refused
    double Max = 0;
    std::vector<SettingChoice> Choices = {};
    bool StoredAsNumber = false;       // a choice the settings file holds as its value
    const char* Unit = "";             // after the value: "nm", "points"; empty for none
    const char* Label = "";            // in the settings dialog
    const char* Help = "";             // the dialog's hint, the Python documentation
    const char* CheckLabel = nullptr;  // a two-way choice shown as this check box, checked for its first choice
    int DialogRow = 0;                 // the dialog's rows from the top
    const char* Group = nullptr;       // keys that only make sense together (the grid): one refused, all take defaults
    double (*Get)(const Settings& settings) = nullptr;
    void (*Set)(Settings& settings, double value) = nullptr;
};

// In the order the settings file holds them.
const std::vector<SettingDefinition>& SettingTable();
// The definition of a key (letter case ignored, as the settings file's keys), or null.
const SettingDefinition* FindSetting(std::string_view key);

// The value as the settings file and --show-settings hold it: a number in the user's number format,
// a choice's word (or its value).
std::string SettingText(const SettingDefinition& definition, const Settings& settings);
// The choice named by a word (letter case ignored) or, for one stored as a number, by its value's
// digits; null for anything else.
const SettingChoice* ChoiceNamed(const SettingDefinition& definition, std::string_view text);
// Why a value is refused ("LineSigma = 1e300 is outside 1E-6 ... 2", "Verdicts = strict is not one
// of verified, literal"), empty when it is allowed; `text` is the value as given.
std::string SettingRefusal(const SettingDefinition& definition, double value, const std::string& text);

// The first field of the record whose value is refused, and why; empty when all are allowed. The
// grid also needs MaxWaveLength to differ from MinWaveLength.
std::string FirstRangeRefusal(const Settings& settings);

}  // namespace orvessa
