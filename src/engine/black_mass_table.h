#pragma once
namespace orvessa {

// One row of the black-mass element table.
struct BlackMassRow {
    const char* Symbol;
    const char* Role;
};
// The elements of battery black mass with their roles, in the order of the default black-mass
// results.
extern const BlackMassRow kBlackMassTable[16];

}  // namespace orvessa
