#include "base/errors.h"
#include "elements/byte_stream.h"
#include "elements/element.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace orvessa {

namespace {
std::string LineFilePath(const std::string& folder, const Element& element)
{
    return folder + element.Name + ".db";
}

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

// The ions of a line file; nothing when the file is damaged (a negative count, a count that runs
// past the end of the file, a record cut short).
std::optional<std::vector<std::unique_ptr<Ion>>> ParseLineFile(std::string_view data)
{
    ByteReader st(data);
    int32_t version = 0;  // written as 1, never examined
    int32_t count = 0;
    if (!st.ReadInt32(version) || !st.ReadInt32(count) || count < 0)
        return std::nullopt;
    std::vector<std::unique_ptr<Ion>> ions;
    for (int32_t i = 0; i < count; ++i) {
        auto ion = std::make_unique<Ion>();
        if (!ion->LoadFromStream(st))
            return std::nullopt;
        ions.push_back(std::move(ion));
    }
    return ions;
}
}  // namespace

bool Element::LoadFromFile(const std::string& folder)
{
    bool loaded = false;
    if (const auto data = ReadWholeFile(LineFilePath(folder, *this))) {
        if (auto ions = ParseLineFile(*data)) {
            Ions = std::move(*ions);
            for (auto& ion : Ions)
                ion->Owner = this;
            loaded = true;
        }
    }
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
    if (!out)
        throw FileError("Cannot write the line file " + path);
}

}  // namespace orvessa
