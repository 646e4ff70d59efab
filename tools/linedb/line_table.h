#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace orvessa {

// One emission line as a table lists it; a value the table leaves empty reads as 0 (the grade as "").
struct LineRow {
    std::string Symbol;    // element Symbol, "Fe"
    int Stage = 0;         // 1 neutral, 2 singly ionised, ...
    double WL = 0;         // air wavelength in nm
    double RelInt = 0;     // observed relative intensity
    double Aki = 0;        // transition probability in 1/s
    double S = 0;          // line strength in atomic units
    std::string Accuracy;  // accuracy grade of aki and s ("B+")
};

struct TableReport {
    bool Recognised = false;  // the header names the columns of a line table
    size_t Lines = 0;         // rows read
    size_t Skipped = 0;       // rows without Element, stage or wavelength
    std::string Problem;      // why the header was not recognised
};

// Reads one tab-separated line table and appends its lines to `rows`. Two layouts are understood
// by their header: the prepared tables (element, sp_num, wl_air_nm, rel_int, aki, s, acc) and the
// tab-delimited export of the NIST lines form (element, sp_num, obs_wl_air(nm), ritz_wl_air(nm),
// intens, Aki(s^-1), S(a.u.), Acc, ...), whose cells may be quoted ("") and prefixed with '='.
// The export gives the observed wavelength, else the Ritz one, and intensities with letter codes
// ("1000bl"), of which the number is taken. Raises FileError when the file cannot be read.
TableReport ReadLineTable(const std::filesystem::path& file, std::vector<LineRow>& rows);

}  // namespace orvessa
