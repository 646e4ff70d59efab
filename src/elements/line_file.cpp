/*
 * Reads and writes the binary line file "<Name>.db" of one element. ParseLineFile reads the header
 * and each ion record through a ByteReader. It rejects records whose values cannot be real lines,
 * and it rejects bytes left after the last record. LoadFromFile reads the file into a buffer a
 * caller may reuse across elements, then hands the parsed ions to the element. SaveToFile writes
 * the same layout with version 1.
 */
#include "elements/line_file.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "elements/byte_stream.h"
#include "elements/element.h"

#include <cmath>
#include <fstream>

namespace orvessa {

namespace {
// Stages from 1 through this bound pass; wavelengths must lie strictly between 0 and the next
// bound.
constexpr int32_t kMostStage = 120;
constexpr double kLongestWavelength = 1e6;  // nm

std::string LineFilePath(const std::string& folder, const Element& element)
{
    return folder + element.Name + ".db";
}
}  // namespace

std::optional<std::vector<std::unique_ptr<Ion>>> ParseLineFile(std::string_view data, std::string* why)
{
    const auto fail = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    ByteReader st(data);
    int32_t version = 0;  // written as 1, never examined
    int32_t count = 0;
    if (!st.ReadInt32(version) || !st.ReadInt32(count))
        return fail("cut short in its header");
    // Ions are added one record at a time rather than reserved, so an oversized count fails at the
    // first record the data cannot hold.
    if (count < 0)
        return fail("a negative ion count");
    std::vector<std::unique_ptr<Ion>> ions;
    for (int32_t i = 0; i < count; ++i) {
        auto ion = std::make_unique<Ion>();
        if (!ion->LoadFromStream(st))
            return fail("cut short or damaged in ion record " + std::to_string(i + 1) + " of " + std::to_string(count));
        // A record that parses can still hold nonsense (a damaged or hand-made file): a stage that no
        // ion has, a wavelength that is not a number or lies outside the spectrum of light.
        if (ion->Number < 1 || ion->Number > kMostStage)
            return fail("ion record " + std::to_string(i + 1) + " has stage " + std::to_string(ion->Number));
        const std::string record = "ion record " + std::to_string(i + 1) + ", line ";
        for (size_t l = 0; l < ion->WL.size(); ++l) {
            // Written as a negated test so that a NaN wavelength, for which both comparisons are
            // false, fails too.
            if (!(ion->WL[l] > 0 && ion->WL[l] < kLongestWavelength))
                return fail(record + std::to_string(l + 1) + ": a wavelength of " + std::to_string(ion->WL[l]) + " nm");
            if (l > 0 && ion->WL[l] < ion->WL[l - 1])
                return fail(record + std::to_string(l + 1) + ": the wavelengths are not in ascending order");
            for (const auto* field : {&ion->IntensityObserved, &ion->Aki, &ion->Strength, &ion->Accuracy})
                if (!std::isfinite((*field)[l]))
                    return fail(record + std::to_string(l + 1) + ": a value that is not a number");
        }
        ions.push_back(std::move(ion));
    }
    // A count smaller than the records present would otherwise drop the rest unnoticed.
    if (st.Remaining() != 0)
        return fail(std::to_string(st.Remaining()) + " bytes after its last ion record");
    return ions;
}

bool Element::LoadFromFile(const std::string& folder, std::string* why)
{
    std::string buffer;
    return LoadFromFile(folder, buffer, why);
}

bool Element::LoadFromFile(const std::string& folder, std::string& buffer, std::string* why)
{
    const std::string path = LineFilePath(folder, *this);
    bool loaded = false;
    std::string reason;
    if (KindOfPath(path) == PathKind::Missing) {
        reason = path + " is missing";
    } else {
        try {
            ReadInputFileInto(path, buffer);
            if (auto ions = ParseLineFile(buffer, &reason)) {
                // The element's ions are replaced only after the whole file has parsed.
                Ions = std::move(*ions);
                for (auto& ion : Ions)
                    ion->Owner = this;
                loaded = true;
            } else {
                reason = path + " is damaged: " + reason;
            }
        } catch (const FileError& e) {
            reason = e.what();
        }
    }
    if (why)
        *why = loaded ? std::string() : reason;
    // Enabled exactly when the element holds an ion; a missing or damaged file leaves its ions.
    SetEnabled(!Ions.empty());
    return loaded;
}

void Element::SaveToFile(const std::string& folder) const
{
    ByteWriter st;
    st.WriteInt32(1);
    st.WriteInt32(IonCount());
    for (const auto& ion : Ions)
        ion->SaveToStream(st);
    const std::string path = LineFilePath(folder, *this);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(st.Data().data(), static_cast<std::streamsize>(st.Data().size()));
    out.close();
    // Checked after close, so a failure to open, write or flush ends here.
    if (!out)
        throw FileError("Cannot write the line file " + path);
}

}  // namespace orvessa
