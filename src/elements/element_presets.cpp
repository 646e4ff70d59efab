/*
 * Gives the built-in element sets as statics made on first call, sorts out elements by atomic
 * number, and keeps the analyst's sets as name=symbols keys of one settings section. Saving writes
 * a single key; forgetting reads all sets, erases the section and writes back the rest inside one
 * batch.
 */
#include "elements/element_presets.h"

#include "config/ini_file.h"
#include "elements/element.h"
#include "elements/symbol_list.h"

#include <algorithm>
#include <stdexcept>

namespace orvessa {

namespace {

constexpr const char* kSection = "Presets";

}  // namespace

const std::vector<std::string>& CommonElements()
{
    static const std::vector<std::string> kCommon = {"Al", "Ba", "C",  "Ca", "Co", "Cr", "Cu", "Fe", "K",  "Li", "Mg",
                                                     "Mn", "Mo", "Na", "Ni", "Pb", "Si", "Sn", "Sr", "Ti", "V",  "Zn"};
    return kCommon;
}

const std::vector<ElementPreset>& BuiltInPresets()
{
    // The last set is copied from CommonElements(), so the two lists hold the same symbols.
    static const std::vector<ElementPreset> kPresets = {
        {"Steel and alloys",
         {"Fe", "Cr", "Ni", "Mn", "Mo", "Si", "C", "Cu", "Co", "V", "W", "Ti", "Nb", "Al", "Zn", "Sn", "Pb", "Mg"}},
        {"Geological, with oxides", {"Si", "Al", "Fe", "Ca", "Mg", "Na", "K",  "Ti", "Mn", "P",
                                     "O",  "H",  "C",  "S",  "Sr", "Ba", "Li", "Cr", "Ni", "Zr"}},
        {"Battery black mass", {"Li", "Ni", "Co", "Mn", "Al", "Cu", "Fe", "P", "C", "F", "O", "Ti", "Mg"}},
        {"Glass", {"Si", "Na", "Ca", "Mg", "Al", "K", "B", "Pb", "Ba", "Fe", "Ti", "Zn", "Sr", "Li", "O", "Zr", "Sb"}},
        {"Soil", {"Si", "Al", "Fe", "Ca", "Mg", "K",  "Na", "Ti", "Mn", "P",  "C",  "N",
                  "O",  "H",  "S",  "Zn", "Cu", "Pb", "Cr", "Ni", "Cd", "As", "Ba", "Sr"}},
        {"The 22 most common elements", CommonElements()},
    };
    return kPresets;
}

bool NoStableIsotope(const Element& e)
{
    const int z = e.Number();
    // Z 43 is Tc and 61 is Pm; above 83 (Bi) everything counts except 90 (Th) and 92 (U). For
    // example, 84 gives true and 90 gives false.
    return z == 43 || z == 61 || (z > 83 && z != 90 && z != 92);
}

bool AbsentFromSamples(const Element& e)
{
    const int z = e.Number();
    // Helium through oganesson, the noble gases, by atomic number.
    const bool nobleGas = z == 2 || z == 10 || z == 18 || z == 36 || z == 54 || z == 86 || z == 118;
    return NoStableIsotope(e) || nobleGas;
}

std::vector<ElementPreset> ReadUserPresets(const IniFile& file)
{
    std::vector<ElementPreset> presets;
    for (const auto& [name, symbols] : file.ReadSectionValues(kSection))
        presets.push_back({name, SplitSymbols(symbols)});
    return presets;
}

void SaveUserPreset(IniFile& file, const ElementPreset& preset)
{
    const std::string& name = preset.Name;
    // Rejects an all-blank name, the empty one included, and any character that would break the
    // key=value or [section] syntax of the file.
    if (name.find_first_not_of(' ') == std::string::npos || name.find_first_of("=[]\r\n") != std::string::npos)
        throw std::invalid_argument("A set of elements needs a name without =, [, ] or line breaks");
    file.WriteString(kSection, name, JoinSymbols(preset.Symbols));
}

void ForgetUserPreset(IniFile& file, const std::string& name)
{
    // The kept sets are read before the section is erased, so their file order survives the
    // rewrite.
    std::vector<ElementPreset> kept = ReadUserPresets(file);
    std::erase_if(kept, [&](const ElementPreset& p) { return p.Name == name; });
    file.BeginBatch();
    try {
        file.EraseSection(kSection);
        for (const ElementPreset& p : kept)
            file.WriteString(kSection, p.Name, JoinSymbols(p.Symbols));
    } catch (...) {
        file.EndBatch();
        throw;
    }
    file.EndBatch();
}

}  // namespace orvessa
