/*
 * Reads species.tsv, levels.tsv and lines.tsv from one folder into AtomicData, finding each column
 * by its header name. Species are read first and keyed by symbol and stage, and only stages 1 and
 * 2 are kept. Each level and line row is then attached to its species through find, so a row for a
 * species that was not kept stops the read with a FileError. Blank lines are skipped. The species
 * come out in the map's order.
 */
#include "atomic_tables.h"

#include "base/errors.h"
#include "base/number_format.h"
#include "base/text_file.h"

#include <map>
#include <sstream>
#include <string_view>
#include <vector>

namespace orvessa {

namespace {

// A tab-separated table read by the names of its header row.
class Table {
public:
    // The first line must exist because it names the columns; an empty file is an error rather
    // than an empty table.
    explicit Table(const std::string& fileName) : name_(fileName), lines_(ReadTextLines(fileName))
    {
        if (lines_.empty())
            throw FileError(name_ + " is empty");
        header_ = Split(lines_[0]);
    }
    // Rows counts the header too, so the data rows run from 1 to Rows() − 1.
    size_t Rows() const { return lines_.size(); }
    std::vector<std::string_view> Row(size_t i) const { return Split(lines_[i]); }
    // Returns the first header field equal to name; a missing column stops the whole read with a
    // FileError.
    size_t Column(const char* name) const
    {
        for (size_t c = 0; c < header_.size(); ++c)
            if (header_[c] == name)
                return c;
        throw FileError(name_ + " has no column " + name);
    }
    // line is the row index and is reported as line + 1; both an absent field and text that does
    // not parse throw.
    double Number(const std::vector<std::string_view>& row, size_t column, size_t line) const
    {
        double v = 0;
        if (column >= row.size() || !TryStrToFloat(row[column], v, kInvariantFormat))
            throw FileError(name_ + ", line " + std::to_string(line + 1) + ": column " + std::to_string(column + 1) +
                            " is not a number");
        return v;
    }
    std::string Text(const std::vector<std::string_view>& row, size_t column, size_t line) const
    {
        if (column >= row.size())
            throw FileError(name_ + ", line " + std::to_string(line + 1) + ": too few columns");
        return std::string(row[column]);
    }

private:
    // Running the loop up to i == size emits the last field too: "Fe\t1" gives "Fe" and "1", "a\t"
    // gives "a" and an empty field, and an empty line gives one empty field. Fields are not
    // trimmed.
    static std::vector<std::string_view> Split(std::string_view line)
    {
        std::vector<std::string_view> fields;
        size_t start = 0;
        for (size_t i = 0; i <= line.size(); ++i)
            if (i == line.size() || line[i] == '\t') {
                fields.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        return fields;
    }

    std::string name_;
    TextLines lines_;
    // These are views made from lines_[0], so lines_ must outlive them, which is why it is
    // declared first.
    std::vector<std::string_view> header_;
};

// Only the first character decides: "B+" is B, and empty text or any other letter falls back to E.
AccuracyGrade GradeOf(const std::string& text)
{
    switch (text.empty() ? 'E' : text[0]) {
    case 'A': return AccuracyGrade::A;
    case 'B': return AccuracyGrade::B;
    case 'C': return AccuracyGrade::C;
    case 'D': return AccuracyGrade::D;
    default: return AccuracyGrade::E;
    }
}

}  // namespace

AtomicData ReadAtomicTables(const std::string& folder)
{
    std::map<std::pair<std::string, int>, Species> species;
    {
        const Table t(folder + "/species.tsv");
        const size_t el = t.Column("element"), sp = t.Column("sp_num"), ion = t.Column("ionization_ev"),
                     mass = t.Column("atomic_mass_u");
        for (size_t i = 1; i < t.Rows(); ++i) {
            const auto row = t.Row(i);
            // A blank line splits into one empty field and is skipped; a line of only tabs has
            // several fields and is parsed like any other row.
            if (row.size() <= 1 && (row.empty() || row[0].empty()))
                continue;
            Species s;
            s.Symbol = t.Text(row, el, i);
            // The stage is read as a number and truncated to int, so "1.0" is stage 1.
            s.Stage = static_cast<int>(t.Number(row, sp, i));
            s.IonizationEv = t.Number(row, ion, i);
            s.MassU = t.Number(row, mass, i);
            // Only the neutral and singly ionised stages emit in the model.
            if (s.Stage == 1 || s.Stage == 2)
                species[{s.Symbol, s.Stage}] = s;
        }
    }
    // Levels and lines attach only to the species kept above, so species.tsv must be read first; a
    // row for stage 3 or an unknown element fails here.
    const auto find = [&](const std::string& file, size_t line, const std::string& symbol, int stage) -> Species& {
        const auto it = species.find({symbol, stage});
        if (it == species.end())
            throw FileError(file + ", line " + std::to_string(line + 1) + ": " + symbol + " " + std::to_string(stage) +
                            " has no ionisation energy in species.tsv");
        return it->second;
    };
    {
        const std::string name = folder + "/levels.tsv";
        const Table t(name);
        const size_t el = t.Column("element"), sp = t.Column("sp_num"), g = t.Column("g"), e = t.Column("energy_ev");
        for (size_t i = 1; i < t.Rows(); ++i) {
            const auto row = t.Row(i);
            if (row.size() <= 1 && (row.empty() || row[0].empty()))
                continue;
            find(name, i, t.Text(row, el, i), static_cast<int>(t.Number(row, sp, i)))
                .Levels.push_back({t.Number(row, g, i), t.Number(row, e, i)});
        }
    }
    {
        const std::string name = folder + "/lines.tsv";
        const Table t(name);
        const size_t el = t.Column("element"), sp = t.Column("sp_num"), wl = t.Column("wl_air_nm"),
                     aki = t.Column("aki_s"), ei = t.Column("ei_ev"), ek = t.Column("ek_ev"), gi = t.Column("gi"),
                     gk = t.Column("gk"), rel = t.Column("rel_int"), acc = t.Column("aki_accuracy"),
                     res = t.Column("resonance");
        for (size_t i = 1; i < t.Rows(); ++i) {
            const auto row = t.Row(i);
            if (row.size() <= 1 && (row.empty() || row[0].empty()))
                continue;
            AtomicLine l;
            l.WL = t.Number(row, wl, i);
            l.Aki = t.Number(row, aki, i);
            l.LowerEv = t.Number(row, ei, i);
            l.UpperEv = t.Number(row, ek, i);
            l.LowerG = t.Number(row, gi, i);
            l.UpperG = t.Number(row, gk, i);
            double relInt = 0;
            // Unlike the other numbers, rel_int may be missing or not a number; it then reads as 0
            // instead of failing.
            l.RelInt = rel < row.size() && TryStrToFloat(row[rel], relInt, kInvariantFormat)
                           ? static_cast<float>(relInt)
                           : 0.0f;
            l.Grade = GradeOf(t.Text(row, acc, i));
            // Only a value equal to 1 marks a resonance line; 0 or 2 do not, and text that is not
            // a number throws.
            l.Resonance = t.Number(row, res, i) == 1;
            find(name, i, t.Text(row, el, i), static_cast<int>(t.Number(row, sp, i))).Lines.push_back(l);
        }
    }
    std::vector<Species> all;
    // The map orders species by symbol text and then by stage, so Ca 1 and Ca 2 come before Fe 1;
    // each entry is moved out, since the map is not used afterwards.
    for (auto& [key, s] : species)
        all.push_back(std::move(s));
    return AtomicData(std::move(all));
}

}  // namespace orvessa
