#pragma once
#include "base/vectors.h"
#include "elements/index.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IniFile;
class ByteReader;
class ByteWriter;
class Element;

// One ionisation stage of an element with its line list. The five line arrays always have the
// same length; they hold the values as stored in the line file (normalised per ion), the
// unnormalised magnitude is the stored value times the matching scale.
class Ion {
public:
    Element* Owner = nullptr;  // owning element (not owned)
    int32_t Number = 0;           // stage: 1 neutral, 2 singly ionised, ...
    bool Checked = false;         // takes part in look-up, overlays and identification
    FloatVector WL;                 // line wavelengths in nm
    Vector Pseudo;               // theoretical spectrum on the common grid
    FloatVector IntensityObserved;
    FloatVector aki;
    FloatVector strength;
    FloatVector accuracy;           // larger is poorer
    double ScaleInt = 0;
    double ScaleAki = 0;
    double ScaleStrength = 0;

    int Count() const { return static_cast<int>(WL.size()); }
    void SetCount(int n);  // resizes all five arrays, new entries zero

    // The measure selected by Options.SpectrumType and its scale.
    const FloatVector& Value() const;
    double Scale() const;

    // One ion record of a line file: SaveToStream writes version 2; LoadFromStream reads version 1
    // (extended-precision scales) or 2 (double scales). A record that is cut short or has a
    // negative line count leaves the ion unchanged and gives false.
    void SaveToStream(ByteWriter& st) const;
    bool LoadFromStream(ByteReader& st);

    void NormAll();
    // Rebuilds Pseudo on the common grid; returns the norm of the unmasked pseudo-spectrum.
    // A null or empty mask means no mask; a mask shorter than the grid raises RangeError.
    double CreatePseudoSpectra(const BoolVector* mask = nullptr);
};

// One chemical element: its ions (owned, stable addresses) and the user's state.
class Element {
public:
    std::vector<std::unique_ptr<Ion>> Ions;
    bool Selected = false;
    uint32_t Color = 16777215;  // low byte red, then green, then blue
    std::string Name;           // English name: key of the line file and the settings section

    int32_t Number() const { return FNumber; }
    void SetNumber(int32_t n) { FNumber = n; }
    const std::string& Symbol() const { return FSymbol; }
    void SetSymbol(std::string s) { FSymbol = std::move(s); }
    double Weight() const { return FWeight; }
    void SetWeight(double w) { FWeight = w; }
    bool Enabled() const { return FEnabled; }
    // An element without ions is never enabled; one not enabled is never selected.
    void SetEnabled(bool v);
    int IonCheckedCount() const;
    int IonCount() const { return static_cast<int>(Ions.size()); }
    Ion& IonAt(int i) { return *Ions.at(static_cast<size_t>(i)); }
    const Ion& IonAt(int i) const { return *Ions.at(static_cast<size_t>(i)); }

    // The line file "<LineFileFolder()><Name>.db". LoadFromFile returns whether the file was there
    // and readable; a damaged file is treated like a missing one and leaves the element unchanged.
    bool LoadFromFile();
    void SaveToFile() const;
    void NormAll();
    void CreatePseudoSpectra(const BoolVector* mask = nullptr);

    void LoadState(const IniFile& ini);
    void SaveState(IniFile& ini) const;

private:
    int32_t FNumber = 0;
    std::string FSymbol;
    double FWeight = 0;
    bool FEnabled = false;
};

// The element table: 103 elements in ascending atomic number, plus the line index of all lines.
class ElementTable {
public:
    ElementTable();  // creates the empty index and reads the compiled-in element table
    ElementTable(const ElementTable&) = delete;
    ElementTable& operator=(const ElementTable&) = delete;

    std::vector<std::unique_ptr<Element>> Items;
    LineIndex Index;

    int Count() const { return static_cast<int>(Items.size()); }
    Element& operator[](int position) { return *Items.at(static_cast<size_t>(position)); }
    const Element& operator[](int position) const { return *Items.at(static_cast<size_t>(position)); }
    // The element of an atomic number; RangeError outside 1..Count.
    Element& ByNumber(int atomicNumber);

    void LoadFromResource();
    void LoadState(const IniFile& ini);
    void SaveState(IniFile& ini) const;

    void CreateIndex();
    // The usable lines (enabled element, checked ion) within tolerance of wl, in index order.
    LineIndex GetElements(double wl, double tolerance) const;
    void CreatePseudoSpectra(const BoolVector* mask = nullptr);
    // The enabled elements in table order (not owned).
    std::vector<Element*> GetEnabledElements() const;
};

// The 18 x 9 periodic layout; refers to the elements of one table and must not outlive it.
class PeriodicTable {
public:
    explicit PeriodicTable(ElementTable& elements);
    Element* TheTable[18][9] = {};  // [column - 1][row - 1]
    // Column 1..18, row 1..9; empty cells and positions outside give nullptr.
    Element* At(int col, int row) const;
    void LoadFromResource(ElementTable& elements);
};

// Roman numeral of a positive integer; empty for 0 and below.
std::string IntToRoman(int n);

// The folder of the line files, ending in a separator: "elements" beside the executable unless
// set otherwise (the command line's --line-db, tests).
std::string LineFileFolder();
void SetLineFileFolder(const std::string& folder);
