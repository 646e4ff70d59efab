/*
 * Reads and writes one ion record of a line file: version, stage, checked flag, three scales, then
 * a count and five little-endian singles per line. Loading checks the whole line block against the
 * bytes left before taking it, decodes it in place and copies the result into the ion only at the
 * end.
 */
#include "elements/byte_stream.h"
#include "elements/ion.h"

#include <bit>
#include <cstring>

namespace orvessa {

namespace {
// Matches the five WriteSingle calls per line in SaveToStream.
constexpr size_t kLineEntrySize = 20;  // five singles per line

// The little-endian single at p.
float SingleAt(const char* p)
{
    uint32_t u;
    std::memcpy(&u, p, sizeof u);
    // memcpy gives host byte order, so a big-endian host must swap to read the little-endian file.
    if constexpr (std::endian::native == std::endian::big)
        u = __builtin_bswap32(u);
    return std::bit_cast<float>(u);
}
}  // namespace

void Ion::SaveToStream(ByteWriter& st) const
{
    st.WriteInt32(2);
    st.WriteInt32(Number);
    st.WriteUInt8(Checked ? 1 : 0);
    st.WriteDouble(ScaleInt);
    st.WriteDouble(ScaleAki);
    st.WriteDouble(ScaleStrength);
    st.WriteInt32(Count());
    for (int k = 0; k < Count(); ++k) {
        const auto i = static_cast<size_t>(k);
        st.WriteSingle(WL[i]);
        st.WriteSingle(IntensityObserved[i]);
        st.WriteSingle(Aki[i]);
        st.WriteSingle(Strength[i]);
        st.WriteSingle(Accuracy[i]);
    }
}

bool Ion::LoadFromStream(ByteReader& st)
{
    // Everything is read into a new ion first: a record that turns out damaged changes nothing.
    Ion read;
    int32_t version = 0;
    uint8_t checked = 0;
    if (!st.ReadInt32(version) || !st.ReadInt32(read.Number) || !st.ReadUInt8(checked))
        return false;
    read.Checked = checked != 0;
    double* scales[] = {&read.ScaleInt, &read.ScaleAki, &read.ScaleStrength};
    for (double* scale : scales) {
        // Version 1 and anything below keep 80-bit scales, each decoded once to double; other
        // versions read plain doubles.
        if (version <= 1) {
            unsigned char extended[10];
            if (!st.ReadBytes(extended, sizeof extended))
                return false;
            *scale = ExtendedToDouble(extended);
        } else if (!st.ReadDouble(*scale)) {
            return false;
        }
    }
    int32_t n = 0;
    // The product is formed in 64 bits, so even the largest count cannot wrap; for example, n=3
    // needs 60 bytes left.
    if (!st.ReadInt32(n) || n < 0 || static_cast<uint64_t>(n) * kLineEntrySize > st.Remaining())
        return false;
    read.SetCount(n);
    const char* entries = st.Take(static_cast<size_t>(n) * kLineEntrySize);  // checked above
    float* const fields[] = {read.WL.data(), read.IntensityObserved.data(), read.Aki.data(), read.Strength.data(),
                             read.Accuracy.data()};
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        const char* entry = entries + k * kLineEntrySize;
        for (size_t f = 0; f < 5; ++f)
            fields[f][k] = SingleAt(entry + 4 * f);
    }
    Number = read.Number;
    Checked = read.Checked;
    ScaleInt = read.ScaleInt;
    ScaleAki = read.ScaleAki;
    ScaleStrength = read.ScaleStrength;
    WL = std::move(read.WL);
    IntensityObserved = std::move(read.IntensityObserved);
    Aki = std::move(read.Aki);
    Strength = std::move(read.Strength);
    Accuracy = std::move(read.Accuracy);
    // The strength order indexed the old lines and must be rebuilt.
    StrengthOrder.clear();
    return true;
}

}  // namespace orvessa
