#pragma once
#include <string>

namespace orvessa {

struct Identification;

// One row of the black-mass element table.
struct BlackMassRow {
    const char* Symbol;
    const char* Role;
};
// The elements of battery black mass with their roles, in the order of the default black-mass
// results.
extern const BlackMassRow kBlackMassTable[16];

// The cathode chemistry named from the detected elements of a black-mass run ("NMC", "LFP? ...",
// "not identified").
std::string Cathode(const Identification& identification);

}  // namespace orvessa
