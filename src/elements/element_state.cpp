#include "config/ini_file.h"
#include "elements/element.h"
#include "elements/element_table.h"

#include <string>

namespace orvessa {

// Each element keeps its state in the section named after it; absent keys keep the current values.
void Element::LoadState(const IniFile& ini)
{
    SetEnabled(ini.ReadBool(Name, "Enabled", Enabled()));
    for (size_t i = 0; i < Ions.size(); ++i)
        Ions[i]->Checked = ini.ReadBool(Name, "Ion" + std::to_string(i), Ions[i]->Checked);
}

void Element::SaveState(IniFile& ini) const
{
    ini.WriteBool(Name, "Enabled", Enabled());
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
