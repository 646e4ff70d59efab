#pragma once
#include "base/vectors.h"
#include "elements/element.h"
#include "elements/line_index.h"

#include <memory>
#include <vector>

namespace orvessa {

class IniFile;
struct Settings;

// The element table: 103 elements in ascending atomic number, plus the line index of all lines.
class ElementTable {
public:
    ElementTable();  // reads the compiled-in element table; no lines yet
    ElementTable(const ElementTable&) = delete;
    ElementTable& operator=(const ElementTable&) = delete;

    std::vector<std::unique_ptr<Element>> Items;
    LineIndex Index;

    int Count() const { return static_cast<int>(Items.size()); }
    Element& operator[](int position) { return *Items.at(static_cast<size_t>(position)); }
    const Element& operator[](int position) const { return *Items.at(static_cast<size_t>(position)); }
    // The element of an atomic number; RangeError outside 1..Count.
    Element& ByNumber(int atomicNumber);
    const Element& ByNumber(int atomicNumber) const;
    // The element with exactly this symbol, or null.
    Element* BySymbol(const std::string& symbol) const;

    void LoadState(const IniFile& ini);
    void SaveState(IniFile& ini) const;

    // The index of every line of every ion, each with its value of the measure `spectrumType`. The
    // sort is skipped when the lines and the measure are those of the index already built.
    void CreateIndex(LineMeasure spectrumType);
    // The usable lines (enabled element, checked ion) within tolerance of wl, in index order.
    LineIndex GetElements(double wl, double tolerance) const;
    void CreatePseudoSpectra(const Settings& settings, const BoolVector* mask = nullptr);
    // Identifies the lines the index was last built from: another value, other lines.
    uint64_t LinesFingerprint() const { return indexFingerprint_; }
    // The enabled elements in table order (not owned).
    std::vector<Element*> GetEnabledElements() const;

private:
    void LoadFromResource();
    uint64_t LineFingerprint(LineMeasure spectrumType) const;

    uint64_t indexFingerprint_ = 0;  // of the lines the index was built from
};

}  // namespace orvessa
