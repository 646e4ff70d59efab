/*
 * Keeps one view state per element, indexed by atomic number minus one, and moves these states to
 * and from the settings file under each element's name. Load and Save walk the element table's
 * items in order, and each looks up its slot through Of, which throws for a number outside the
 * vector.
 */
#include "gui/element_view_state.h"

#include "base/errors.h"
#include "config/ini_file.h"
#include "elements/element_table.h"

#include <string>

namespace orvessa {

size_t ElementViewStates::Index(const Element& e) const
{
    const int n = e.Number();
    // Atomic number n maps to index n - 1. With 100 states, numbers 0 and 101 both throw
    // RangeError.
    if (n < 1 || n > Count())
        throw RangeError("No view state for the element " + std::to_string(n));
    return static_cast<size_t>(n - 1);
}

const ElementViewState& ElementViewStates::Of(const Element& e) const
{
    return states_[Index(e)];
}

ElementViewState& ElementViewStates::Of(const Element& e)
{
    return states_[Index(e)];
}

void ElementViewStates::Load(const IniFile& ini, const ElementTable& elements)
{
    for (const auto& e : elements.Items) {
        ElementViewState& state = Of(*e);
        // The current value is the default, so an absent key keeps it. For an element that is not
        // enabled, the result is false before the file is read.
        state.Selected = e->Enabled() && ini.ReadBool(e->Name, "Selected", state.Selected);
        // Stored as an int and cast back. Colours of the form 0x00BBGGRR, white (16777215)
        // included, fit in an int unchanged.
        state.Color = static_cast<ColorRef>(ini.ReadInteger(e->Name, "Color", static_cast<int>(state.Color)));
    }
}

void ElementViewStates::Save(IniFile& ini, const ElementTable& elements) const
{
    for (const auto& e : elements.Items) {
        const ElementViewState& state = Of(*e);
        // Every element of the table is written, so a disabled element is stored as not selected.
        ini.WriteBool(e->Name, "Selected", state.Selected);
        ini.WriteInteger(e->Name, "Color", static_cast<int>(state.Color));
    }
}

}  // namespace orvessa
