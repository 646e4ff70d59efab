/*
 * Builds the element table from the compiled-in CSV text on construction, one element per row, and
 * looks elements up by atomic number, by symbol or by enabled state. Lookup by number relies on
 * the rows being in ascending atomic number from 1, so that position Z-1 holds element Z.
 */
#include "elements/element_table.h"
#include "base/errors.h"
#include "base/number_format.h"
#include "elements/embedded_tables.h"

#include <string>

namespace orvessa {

ElementTable::ElementTable()
{
    LoadFromResource();
}

Element& ElementTable::ByNumber(int atomicNumber)
{
    // For example, 0 or Count()+1 raise RangeError, and 26 gives Items[25].
    if (atomicNumber < 1 || atomicNumber > Count())
        throw RangeError("Argument out of range (" + std::to_string(atomicNumber) + ")");
    return *Items[static_cast<size_t>(atomicNumber - 1)];
}

const Element& ElementTable::ByNumber(int atomicNumber) const
{
    // Shares the range check of the non-const overload; the cast modifies nothing.
    return const_cast<ElementTable*>(this)->ByNumber(atomicNumber);
}

void ElementTable::LoadFromResource()
{
    for (const auto& fields : TableRows(ElementsTableText())) {
        if (fields.size() < 4)
            throw ConvertError("Incomplete element table row");
        auto element = std::make_unique<Element>();
        element->Name = fields[0];
        element->SetNumber(StrToInt(fields[1]));
        element->SetSymbol(fields[2]);
        element->SetWeight(StrToFloat(fields[3], kInvariantFormat));
        element->SetEnabled(true);  // no ions yet: stays disabled
        Items.push_back(std::move(element));
    }
}

Element* ElementTable::BySymbol(const std::string& symbol) const
{
    for (const auto& element : Items)
        if (element->Symbol() == symbol)
            return element.get();
    return nullptr;
}

std::vector<Element*> ElementTable::GetEnabledElements() const
{
    std::vector<Element*> enabled;
    for (const auto& element : Items)
        if (element->Enabled())
            enabled.push_back(element.get());
    return enabled;
}

}  // namespace orvessa
