#include "config/ini_file.h"
#include "elements/element.h"
#include "elements/element_table.h"

#include <string>

namespace orvessa {

// Each element keeps its state in the section named after it; absent keys keep the current values.
void Element::LoadState(const IniFile& ini)
{
    Selected = ini.ReadBool(Name, "Selected", Selected);
    SetEnabled(ini.ReadBool(Name, "Enabled", Enabled()));  // after Selected, so the rule can clear it
    Color = static_cast<uint32_t>(ini.ReadInteger(Name, "Color", static_cast<int>(Color)));
    for (size_t i = 0; i < Ions.size(); ++i)
        Ions[i]->Checked = ini.ReadBool(Name, "Ion" + std::to_string(i), Ions[i]->Checked);
}

void Element::SaveState(IniFile& ini) const
{
    ini.WriteBool(Name, "Selected", Selected);
    ini.WriteBool(Name, "Enabled", Enabled());
    ini.WriteInteger(Name, "Color", static_cast<int>(Color));
    for (size_t i = 0; i < Ions.size(); ++i)
        ini.WriteBool(Name, "Ion" + std::to_string(i), Ions[i]->Checked);
}

void ElementTable::LoadState(const IniFile& ini)
{
    for (auto& element : Items)
        element->LoadState(ini);
}

void ElementTable::SaveState(IniFile& ini) const
{
    for (const auto& element : Items)
        element->SaveState(ini);
}

}  // namespace orvessa
