/*
 * Unmixes a sample spectrum into a medium spectrum and standard spectra, all taken against one
 * dark spectrum. The Load methods fill the dark, medium and sample slots and append standards,
 * recording each path. Run checks that every spectrum lies on the medium's points and subtracts
 * the dark. It then builds the basis from the medium's background-free signal and each standard
 * with the medium removed, and fits each sample acquisition on it. RestoreState and StoreState
 * keep the paths in an INI file; standardPaths_ stays index for index with standards_.
 */
#include "unmix/unmixer.h"

#include "base/number_format.h"
#include "config/ini_file.h"
#include "processing/spectrum_loader.h"
#include "processing/subtraction.h"
#include "unmix/decomposition.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace orvessa {

namespace {

constexpr const char* kSection = "Decomposition";
constexpr const char* kStandards = "Standard";
// Wavelength ends this close to the medium's are the same points.
constexpr double kSameEnds = 0.5;

std::string NamePart(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

// Every slot starts as an empty spectrum, so Run and CheckCompatible can dereference them, and an
// empty medium makes Run refuse.
Unmixer::Unmixer(double mergeShift, ReadContext context)
    : mergeShift_(mergeShift),
      context_(std::move(context)),
      dark_(std::make_unique<Spectrum>()),
      medium_(std::make_unique<Spectrum>()),
      sample_(std::make_unique<Spectrum>())
{
}

// Every spectrum is loaded with the merge shift and context given at construction.
std::unique_ptr<Spectrum> Unmixer::Load(const std::string& path) const
{
    return LoadSpectrum(path, mergeShift_, context_);
}

void Unmixer::LoadDark(const std::string& path)
{
    dark_ = Load(path);
    darkPath_ = path;
}

void Unmixer::LoadMedium(const std::string& path)
{
    medium_ = Load(path);
    mediumPath_ = path;
}

void Unmixer::LoadSample(const std::string& path)
{
    sample_ = Load(path);
    samplePath_ = path;
}

// Appends to both lists together, keeping them the same length and order.
void Unmixer::AddStandards(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        standards_.push_back(Load(path));
        standardPaths_.push_back(path);
    }
}

// With any box checked, the checked standards go and `selected` is ignored; otherwise only
// `selected` goes, and -1 removes nothing. Walking down from the last index keeps the indices
// still to visit valid after each erase: four standards checked {0, 1, 0, 1} lose 3, then 1,
// returning {3, 1}.
std::vector<int> Unmixer::RemoveStandards(const std::vector<bool>& checked, int selected)
{
    const bool any = std::any_of(checked.begin(), checked.end(), [](bool c) { return c; });
    std::vector<int> removed;
    for (int i = StandardCount() - 1; i >= 0; --i) {
        const bool remove =
            any ? static_cast<size_t>(i) < checked.size() && checked[static_cast<size_t>(i)] : i == selected;
        if (remove) {
            standards_.erase(standards_.begin() + i);
            standardPaths_.erase(standardPaths_.begin() + i);
            removed.push_back(i);
        }
    }
    return removed;
}

bool Unmixer::CheckCompatible(const Spectrum& s, std::string& description) const
{
    const Spectrum& m = *medium_;
    // Same point count and both ends within 0.5 nm of the medium's; an unloaded spectrum against a
    // loaded medium fails and reads "not loaded". `description` is written only on failure.
    bool same = s.Count() == m.Count();
    if (same && s.Count() > 0)
        same = std::abs(s.WL.front() - m.WL.front()) <= kSameEnds && std::abs(s.WL.back() - m.WL.back()) <= kSameEnds;
    if (same)
        return true;
    if (s.Count() == 0)
        description = "not loaded";
    else
        description = NamePart(s.FileName) + ", " + std::to_string(s.Count()) + " points " +
                      FormatFixed(s.WL.front(), 1) + " .. " + FormatFixed(s.WL.back(), 1) + " nm";
    return false;
}

UnmixResult Unmixer::Run()
{
    const Spectrum& medium = *medium_;
    if (medium.Count() == 0)
        throw UnmixRefused("Load a medium/solvent spectrum first.");
    std::string report;
    // Every mismatch is collected, one line each, so a single refusal lists them all.
    auto check = [&](const Spectrum& s, const char* label) {
        std::string description;
        if (!CheckCompatible(s, description)) {
            report += '\n';
            report += label;
            report += description;
        }
    };
    check(*dark_, "  background: ");
    check(*sample_, "  sample: ");
    for (const auto& standard : standards_)
        check(*standard, "  control: ");
    if (!report.empty())
        throw UnmixRefused("These are not on the wavelengths of the medium (" + NamePart(medium.FileName) + ", " +
                           std::to_string(medium.Count()) + " points " + FormatFixed(medium.WL.front(), 1) + " .. " +
                           FormatFixed(medium.WL.back(), 1) +
                           " nm), unmixing them point by point would be meaningless:\n" + report);

    // The dark comes off the medium before SubMedium uses the medium's background-free signal on
    // each standard; the basis reads the medium's BackgroundFree and each standard's Peaks, so
    // both must be ready before Decompose.
    SubBackground(*medium_, dark_->Int);
    for (auto& standard : standards_)
        SubBackground(*standard, dark_->Int);
    VectorList basis(false);
    basis.AddRef(medium_->BackgroundFree);
    std::vector<std::string> labels = {FirstTwoCharacters(medium.ShortFileName())};
    for (auto& standard : standards_) {
        SubMedium(*standard, medium_->BackgroundFree);
        basis.AddRef(standard->Peaks);
        labels.push_back(FirstTwoCharacters(standard->ShortFileName()));
    }
    SubBackground(*sample_, dark_->Int);

    UnmixResult r;
    r.Labels = UniqueLabels(labels);
    // A SolveError leaves Run; with fewer than two acquisitions the Spread stays zeros and the
    // returned false goes unused.
    Decompose(*sample_, basis, r.Mean, r.Spread);
    r.Acquisitions = AcquisitionCount(*sample_);
    r.CompositionWL = medium.WL;
    r.Composition.assign(medium.WL.size(), 0.0);
    // The fitted sum on the medium's wavelengths: weights {1.0, 0.2} at a point where the medium
    // has 100 and a standard 50 give 110.
    for (int b = 0; b < basis.Count(); ++b)
        for (size_t k = 0; k < r.Composition.size(); ++k)
            r.Composition[k] += r.Mean[static_cast<size_t>(b)] * basis[b][k];
    r.SampleWL = sample_->WL;
    r.SampleSignal = sample_->BackgroundFree;
    return r;
}

void Unmixer::RestoreState(const IniFile& settings)
{
    // The slots are emptied first, so a path that no longer exists leaves its slot empty; the
    // standards found are appended to those already held.
    dark_ = std::make_unique<Spectrum>();
    medium_ = std::make_unique<Spectrum>();
    sample_ = std::make_unique<Spectrum>();
    darkPath_.clear();
    mediumPath_.clear();
    samplePath_.clear();
    if (const std::string p = settings.ReadString(kSection, "Dark", ""); Exists(p))
        LoadDark(p);
    if (const std::string p = settings.ReadString(kSection, "Medium", ""); Exists(p))
        LoadMedium(p);
    if (const std::string p = settings.ReadString(kSection, "Sample", ""); Exists(p))
        LoadSample(p);
    std::vector<std::string> paths;
    for (const auto& [key, value] : settings.ReadSectionValues(kStandards))
        if (Exists(value))
            paths.push_back(value);
    AddStandards(paths);
}

void Unmixer::StoreState(IniFile& settings) const
{
    settings.WriteString(kSection, "Dark", darkPath_);
    settings.WriteString(kSection, "Medium", mediumPath_);
    settings.WriteString(kSection, "Sample", samplePath_);
    // Erasing first leaves no keys from a longer list; the keys are the indices 0, 1, 2 ...
    settings.EraseSection(kStandards);
    for (size_t i = 0; i < standardPaths_.size(); ++i)
        settings.WriteString(kStandards, std::to_string(i), standardPaths_[i]);
}

std::string FirstTwoCharacters(const std::string& text)
{
    size_t end = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Ωmega" gives "Ωm", three
    // bytes; a shorter text comes back whole.
    for (int c = 0; c < 2 && end < text.size(); ++c) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

std::vector<std::string> UniqueLabels(const std::vector<std::string>& labels)
{
    std::vector<std::string> unique;
    for (const std::string& label : labels) {
        std::string name = label;
        // A repeated label gets a number from 2 on: {"Cu", "Cu", "Cu"} gives {"Cu", "Cu2", "Cu3"}.
        for (int n = 2; std::find(unique.begin(), unique.end(), name) != unique.end(); ++n)
            name = label + std::to_string(n);
        unique.push_back(name);
    }
    return unique;
}

}  // namespace orvessa
