/*
 * Builds a standalone spectrum from any supported file. The extension is checked first, then
 * whether the name carries a spectrometer key, and a spectrometer file is merged with its partner
 * when that partner exists.
 */
#include "core/spectrum_loader.h"

#include "core/options.h"
#include "core/spectrum_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool FileExists(const std::string& name)
{
    std::error_code ec;
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}
}  // namespace

std::unique_ptr<Spectrum> LoadSpectrum(const std::string& fname)
{
    auto r = std::make_unique<Spectrum>();
    // A missing or empty name yields an empty spectrum rather than an exception.
    if (!FileExists(fname))
        return r;

    const std::string ext = Lower(std::filesystem::path(fname).extension().string());
    if (ext == ".sif") {
        r->AndorLoadSIF(fname);
        return r;
    }
    if (ext == ".asc") {
        r->AndorLoad(fname);
        // AndorLoad leaves FileName alone, so it is set here.
        r->FileName = fname;
        return r;
    }
    // Checked after the extensions, so only names without a key reach LoadCSV, whatever their
    // extension.
    if (IsSingleFile(fname)) {
        r->LoadCSV(fname);
        return r;
    }

    // One spectrometer of a pair: merge it with its partner when there is one.
    r->Load(fname);
    r->FileName = fname;
    const std::string partner = PartnerFileName(fname);
    if (!FileExists(partner))
        return r;
    Spectrum s;
    s.Load(partner);
    // Both inputs are filtered with width 41 before merging, as OpenPair does.
    r->Filter(41);
    s.Filter(41);
    // The red spectrometer (spectrometer_2) carries the merge shift.
    if (Lower(fname).find("spectrometer_2") != std::string::npos)
        r->SetShift(Options.MergeShift);
    else
        s.SetShift(Options.MergeShift);
    std::unique_ptr<Spectrum> c = r->Combine(s);
    // The merged spectrum is named after the file that was opened, not its partner.
    c->FileName = fname;
    return c;
}
