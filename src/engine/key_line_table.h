#pragma once

namespace orvessa {

// One reference line of an element: symbol, ion stage (1 neutral, 2 singly ionised) and catalogue
// wavelength in nm.
struct KeyLineRow {
    const char* Symbol;
    int Stage;
    double WL;
};

// The key lines of the elements the identification knows best; the row order is the order of a
// result's lines.
extern const KeyLineRow kKeyLineTable[86];

}  // namespace orvessa
