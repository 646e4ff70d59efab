#pragma once
#include "gui/colors.h"

#include <cstddef>
#include <vector>

namespace orvessa {

class Element;
class ElementTable;
class IniFile;

// The colour every element has until the user chooses one; white counts as none chosen.
inline constexpr ColorRef kUnchosenColor = 16777215;

// What the windows show of an element besides its part in the analysis: whether it is selected
// (its overlay drawn on the chart, a green square in the periodic table) and the colour the user
// chose for it.
struct ElementViewState {
    bool Selected = false;
    ColorRef Color = kUnchosenColor;

    bool operator==(const ElementViewState&) const = default;
};

// The view states of the elements of one table, by atomic number. The settings file keeps them in
// the element's section beside its analysis state: "Selected" as 1 or 0, "Color" as the decimal
// integer of 0x00BBGGRR.
class ElementViewStates {
public:
    explicit ElementViewStates(int count) : states_(static_cast<size_t>(count)) {}

    int Count() const { return static_cast<int>(states_.size()); }
    // RangeError for an element whose atomic number is outside 1..Count.
    const ElementViewState& Of(const Element& e) const;
    ElementViewState& Of(const Element& e);

    // Reads the view states of the table's elements; absent keys keep the current values. An
    // element that is not enabled is never selected, whatever the file says.
    void Load(const IniFile& ini, const ElementTable& elements);
    void Save(IniFile& ini, const ElementTable& elements) const;

private:
    size_t Index(const Element& e) const;

    std::vector<ElementViewState> states_;
};

}  // namespace orvessa
