/*
 * Pairs spectrometer files by the keys in their names. The tests look for either key in the
 * lowercased name, and PartnerFileName swaps one key for the other. ReadSpectrometerPair reads the
 * named file and, when it exists, its partner into the blue and red acquisitions.
 */
#include "readers/spectrometer_pair.h"

#include "base/file_names.h"
#include "readers/spectrum_checks.h"
#include "readers/spectrum_files.h"

#include <string_view>

namespace orvessa {

namespace {

constexpr std::string_view kBlueKey = "spectrometer_1";
constexpr std::string_view kRedKey = "spectrometer_2";

// Every occurrence of key (any letter case) replaced by replacement.
std::string ReplaceAllIgnoreCase(const std::string& name, std::string_view key, std::string_view replacement)
{
    // Positions found in the lowercased copy are applied to the original, which needs LowerAscii
    // to keep every character in place; the key must itself be lower case.
    // "Run_Spectrometer_1.txt" from blue to red gives "Run_spectrometer_2.txt".
    const std::string lower = LowerAscii(name);
    std::string out;
    out.reserve(name.size());
    size_t start = 0;
    for (size_t pos = lower.find(key); pos != std::string::npos; pos = lower.find(key, start)) {
        out.append(name, start, pos - start);
        out.append(replacement);
        start = pos + key.size();
    }
    out.append(name, start, std::string::npos);
    return out;
}

}  // namespace

bool IsSingleFile(const std::string& name)
{
    const std::string lower = LowerAscii(name);
    return lower.find(kBlueKey) == std::string::npos && lower.find(kRedKey) == std::string::npos;
}

std::string PartnerFileName(const std::string& name)
{
    const std::string lower = LowerAscii(name);
    // The blue key is tested first, so a name holding both keys has only its blue keys swapped.
    if (lower.find(kBlueKey) != std::string::npos)
        return ReplaceAllIgnoreCase(name, kBlueKey, kRedKey);
    if (lower.find(kRedKey) != std::string::npos)
        return ReplaceAllIgnoreCase(name, kRedKey, kBlueKey);
    return {};
}

bool IsBlueSpectrometerFile(const std::string& name)
{
    return LowerAscii(name).find(kBlueKey) != std::string::npos;
}

bool IsRedSpectrometerFile(const std::string& name)
{
    return LowerAscii(name).find(kRedKey) != std::string::npos;
}

std::string ReadSpectrometerPair(const std::string& fileName, Acquisition& blue, Acquisition& red,
                                 const ReadContext& context)
{
    // A spectrometer writes one spectrum per file: points out of order can only be sorted, and the
    // merge needs them ascending.
    const auto read = [&](const std::string& name, Acquisition& target) {
        ReadSpectrumFile(name, target, context);
        if (const std::string note = PutInAscendingOrder(name, target, Reorder::SortAnyOrder); !note.empty())
            context.Show(note);
    };
    const bool isBlue = IsBlueSpectrometerFile(fileName);
    // A name with neither key is read into red, and its partner name is then empty.
    read(fileName, isBlue ? blue : red);
    const std::string partner = PartnerFileName(fileName);
    if (IsRegularFile(partner))
        read(partner, isBlue ? red : blue);
    // The partner's name is returned whether or not that file was read.
    return partner;
}

}  // namespace orvessa
