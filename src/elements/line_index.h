#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvessa {

class Element;

// One line of the line index: copied by value.
struct IndexedLine {
    float WL = 0;              // line wavelength in nm
    float Int = 0;             // the line's value of the measure selected by SpectrumType at build time
    Element* Owner = nullptr;  // the element of the line (not owned)
    int32_t IonIndex = 0;      // position of the line's ion in the element's ion list
};

// Order of the index: ascending wavelength (single precision), then atomic number, then ion position.
bool LineOrder(const IndexedLine& a, const IndexedLine& b);

// A wavelength-ordered list of lines.
class LineIndex {
public:
    std::vector<IndexedLine> Items;

    int Count() const { return static_cast<int>(Items.size()); }
    bool Empty() const { return Items.empty(); }
    const IndexedLine& operator[](int i) const { return Items[static_cast<size_t>(i)]; }
    IndexedLine& operator[](int i) { return Items[static_cast<size_t>(i)]; }
    void Add(const IndexedLine& item) { Items.push_back(item); }
    void Clear() { Items.clear(); }
    void Sort();  // by LineOrder; lines equal under it keep their order
    // The position of the first line whose wavelength is not below x.
    int LowerBound(double x) const;
};

}  // namespace orvessa
