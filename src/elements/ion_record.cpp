#include "elements/byte_stream.h"
#include "elements/ion.h"

namespace orvessa {

namespace {
constexpr size_t kLineEntrySize = 20;  // five singles per line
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
    if (!st.ReadInt32(n) || n < 0 || static_cast<uint64_t>(n) * kLineEntrySize > st.Remaining())
        return false;
    read.SetCount(n);
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        // The length was checked above, so these reads cannot fail.
        st.ReadSingle(read.WL[k]);
        st.ReadSingle(read.IntensityObserved[k]);
        st.ReadSingle(read.Aki[k]);
        st.ReadSingle(read.Strength[k]);
        st.ReadSingle(read.Accuracy[k]);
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
    StrengthOrder.clear();
    return true;
}

}  // namespace orvessa
