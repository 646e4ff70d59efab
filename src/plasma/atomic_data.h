#pragma once
// The atomic data of the plasma model: for each species (an element in one ionisation stage) its
// ionisation energy, mass, energy levels and the lines with transition probabilities. They come from
// the NIST Atomic Spectra Database tables, turned into one file at set-up (atomic_file.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// NIST's accuracy grade of a transition probability, best first.
enum class AccuracyGrade : uint8_t { A, B, C, D, E };

// The relative uncertainty of a transition probability of this grade (AAA..A within 3 %, B 10 %,
// C 25 %, D 50 %, E worse; E taken as 100 %).
double RelativeUncertainty(AccuracyGrade grade);

struct AtomicLevel {
    double G = 1;         // statistical weight
    double EnergyEv = 0;  // above the species' ground level
};

struct AtomicLine {
    double WL = 0;       // nm in air
    double Aki = 0;      // transition probability, 1/s
    double LowerEv = 0;  // E_i
    double UpperEv = 0;  // E_k
    double LowerG = 1;   // g_i
    double UpperG = 1;   // g_k
    float RelInt = 0;    // NIST's relative intensity (not comparable between elements)
    AccuracyGrade Grade = AccuracyGrade::E;
    bool Resonance = false;  // the lower level is the ground level
};

struct Species {
    std::string Symbol;
    int Stage = 1;                    // 1 neutral, 2 singly ionised
    double IonizationEv = 0;          // to remove the next electron
    double MassU = 0;                 // atomic mass
    std::vector<AtomicLevel> Levels;  // ascending energy; empty when none are known
    std::vector<AtomicLine> Lines;    // ascending wavelength
};

class AtomicData {
public:
    AtomicData() = default;
    explicit AtomicData(std::vector<Species> species);

    const std::vector<Species>& All() const { return species_; }
    // The species of an element in a stage (the symbol as the element table writes it), or null.
    const Species* Find(std::string_view symbol, int stage) const;
    // Whether the element has lines in either stage.
    bool HasLines(std::string_view symbol) const;
    // The line of the species nearest to wl within `tolerance` nm, or null.
    const AtomicLine* LineNear(std::string_view symbol, int stage, double wl, double tolerance) const;
    bool Empty() const { return species_.empty(); }

private:
    std::vector<Species> species_;  // by symbol, then stage
};

}  // namespace orvessa
