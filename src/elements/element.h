#pragma once
#include "base/vectors.h"
#include "elements/ion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvessa {

class IniFile;
struct Settings;

// One chemical element: its ions (owned, stable addresses) and the user's choice of it for the
// analysis (enabled, checked ions). What only the windows show of it (selection, colour) is theirs.
class Element {
public:
    std::vector<std::unique_ptr<Ion>> Ions;
    std::string Name;  // English name: key of the line file and the settings section

    // The name shown to the user: Name, but the English word where Name is the older one the line
    // files keep (Wolfram: Tungsten).
    std::string ShownName() const;

    int32_t Number() const { return number_; }
    void SetNumber(int32_t n) { number_ = n; }
    const std::string& Symbol() const { return symbol_; }
    void SetSymbol(std::string s) { symbol_ = std::move(s); }
    double Weight() const { return weight_; }
    void SetWeight(double w) { weight_ = w; }
    bool Enabled() const { return enabled_; }
    // An element without ions is never enabled.
    void SetEnabled(bool v);
    int IonCheckedCount() const;
    int IonCount() const { return static_cast<int>(Ions.size()); }
    Ion& IonAt(int i) { return *Ions.at(static_cast<size_t>(i)); }
    const Ion& IonAt(int i) const { return *Ions.at(static_cast<size_t>(i)); }

    // The line file "<folder><Name>.db" (the folder ends in a separator). LoadFromFile returns
    // whether the file was there and readable; a damaged file is treated like a missing one and
    // leaves the element unchanged, and `why` (when given) names the file and what is wrong with it.
    // SaveToFile raises FileError when the file cannot be written.
    bool LoadFromFile(const std::string& folder, std::string* why = nullptr);
    // The same, reading the file into `buffer`: a caller loading many line files passes one.
    bool LoadFromFile(const std::string& folder, std::string& buffer, std::string* why = nullptr);
    void SaveToFile(const std::string& folder) const;
    void NormAll();
    // Rebuilds the pseudo-spectra of the ions; each is drawn when first read (Ion::Pseudo).
    void CreatePseudoSpectra(const Settings& settings, const BoolVector* mask = nullptr);

    // Section Name of the settings file: "Enabled", "Ion0", "Ion1" ... The windows keep their own
    // keys of the element in the same section; these calls leave them alone.
    void LoadState(const IniFile& ini);
    void SaveState(IniFile& ini) const;

private:
    int32_t number_ = 0;
    std::string symbol_;
    double weight_ = 0;
    bool enabled_ = false;
};

}  // namespace orvessa
