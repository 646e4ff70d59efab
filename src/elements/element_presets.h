#pragma once
// Sets of elements to look for, chosen at once: the usual sets of LIBS work, the analyst's own sets
// kept by name in the settings file, and the elements that no sample holds.
#include <string>
#include <vector>

namespace orvessa {

class Element;
class IniFile;

struct ElementPreset {
    std::string Name;
    std::vector<std::string> Symbols;
};

// Steel and alloys, geological with oxides, battery black mass, glass, soil and the 22 elements
// most common in LIBS work, in that order.
const std::vector<ElementPreset>& BuiltInPresets();
// The 22 most common elements (the last built-in set).
const std::vector<std::string>& CommonElements();

// Elements no sample holds: those without a stable isotope (Tc, Pm, and after Bi all but Th and U)
// and the noble gases.
bool AbsentFromSamples(const Element& e);
// Whether e has no stable isotope: Tc, Pm and the elements after Bi but Th and U (whose long-lived
// isotopes make up their ores).
bool NoStableIsotope(const Element& e);

// The analyst's sets, from section "Presets" of the settings file ("Name=Fe,Cr,Ni"), in file order.
std::vector<ElementPreset> ReadUserPresets(const IniFile& file);
// Keeps a set under its name (replacing one of that name); raises FileError as writes do, and
// std::invalid_argument for an empty name or one holding "=", "[" or a line break.
void SaveUserPreset(IniFile& file, const ElementPreset& preset);
void ForgetUserPreset(IniFile& file, const std::string& name);

}  // namespace orvessa
