/*
 * Tests the binary line file of an Element. The file holds a header of format version and ion
 * count, then for each ion a record of record version, number, checked byte, three scales and line
 * count, followed by five floats per line. The helpers build such bytes by hand with ByteWriter,
 * so the reader can be fed chosen and damaged input. ExpectSameIons compares ions bit for bit.
 * Version-1 records hold 80-bit extended scales, which ExtendedToDouble converts with
 * round-to-nearest-even.
 */
#include "element_fixtures.h"
#include "elements/byte_stream.h"

#include <gtest/gtest.h>

#include <cmath>

#include <bit>
#include <cfloat>
#include <cstring>
#include <random>

namespace orvessa {

namespace {
// 80-bit extended bytes of sign * mantissa * 2^(exponent - 16383 - 63).
std::string Extended(uint64_t mantissa, unsigned signExp)
{
    // The bytes are little-endian: the 64-bit mantissa with its explicit leading bit comes first,
    // then the 16-bit sign-and-exponent word.
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>((mantissa >> (8 * i)) & 0xFF));
    bytes.push_back(static_cast<char>(signExp & 0xFF));
    bytes.push_back(static_cast<char>(signExp >> 8));
    return bytes;
}

double FromExtended(const std::string& bytes)
{
    return ExtendedToDouble(reinterpret_cast<const unsigned char*>(bytes.data()));
}

// Each entry is five floats in file order: wavelength, intensity, Aki, strength and accuracy.
std::string LineEntries(std::initializer_list<std::array<float, 5>> lines)
{
    ByteWriter w;
    for (const auto& l : lines)
        for (float v : l)
            w.WriteSingle(v);
    return w.Data();
}

// The header is format version 1 followed by the ion count, written as given, negative or too
// large, so tests can write false counts.
std::string FileHeader(int32_t ions)
{
    ByteWriter w;
    w.WriteInt32(1);
    w.WriteInt32(ions);
    return w.Data();
}

// The record holds the scales as the doubles 1, 2 and 3, which makes 4 + 4 + 1 + 3 * 8 + 4 = 37
// bytes before the entries. The line count is written as given, whatever entries follow.
std::string Record2(int32_t number, uint8_t checked, int32_t lines, const std::string& entries, int32_t version = 2)
{
    ByteWriter w;
    w.WriteInt32(version);
    w.WriteInt32(number);
    w.WriteUInt8(checked);
    w.WriteDouble(1);
    w.WriteDouble(2);
    w.WriteDouble(3);
    w.WriteInt32(lines);
    return w.Data() + entries;
}

bool SameBits(const FloatVector& a, const FloatVector& b)
{
    // Bytes are compared rather than values, so -0 differs from 0 and a NaN matches the same NaN.
    // The empty test keeps memcmp away from the data pointers of empty vectors.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

void ExpectSameIons(const Element& a, const Element& b)
{
    ASSERT_EQ(a.IonCount(), b.IonCount());
    for (int i = 0; i < a.IonCount(); ++i) {
        const Ion& x = a.IonAt(i);
        const Ion& y = b.IonAt(i);
        EXPECT_EQ(x.Number, y.Number);
        EXPECT_EQ(x.Checked, y.Checked);
        // bit_cast makes subnormal and signed scales compare exactly.
        EXPECT_EQ(std::bit_cast<uint64_t>(x.ScaleInt), std::bit_cast<uint64_t>(y.ScaleInt));
        EXPECT_EQ(std::bit_cast<uint64_t>(x.ScaleAki), std::bit_cast<uint64_t>(y.ScaleAki));
        EXPECT_EQ(std::bit_cast<uint64_t>(x.ScaleStrength), std::bit_cast<uint64_t>(y.ScaleStrength));
        EXPECT_TRUE(SameBits(x.WL, y.WL));
        EXPECT_TRUE(SameBits(x.IntensityObserved, y.IntensityObserved));
        EXPECT_TRUE(SameBits(x.Aki, y.Aki));
        EXPECT_TRUE(SameBits(x.Strength, y.Strength));
        EXPECT_TRUE(SameBits(x.Accuracy, y.Accuracy));
    }
}

// An element with two ions whose values exercise every bit of the format.
void FillIron(Element& e)
{
    e.Name = "Iron";
    Ion& one = AddIon(e, 1, {{371.9935f, 0.75f, 2}, {404.5813f, 1e-30f, 3}}, true);
    one.Aki[1] = std::bit_cast<float>(0x00401234u);  // a subnormal
    one.Strength[0] = -0.0f;
    one.ScaleInt = 8000.125;
    one.ScaleAki = 1.62e7;
    one.ScaleStrength = std::bit_cast<double>(0x0000000000000001ull);  // smallest subnormal
    Ion& two = AddIon(e, 2, {{259.9396f, 0.5f, 1}}, false);
    two.ScaleInt = 1;
    // An ion with no lines checks that a zero line count survives the round trip.
    AddIon(e, 3, {}, false);
}
}  // namespace

TEST(LineFile, SaveAndLoadRestoreEveryFieldBitForBit)
{
    LineFolder folder;
    Element saved;
    FillIron(saved);
    saved.SaveToFile(folder.Path());

    const std::string bytes = ReadFile(folder.File(saved));
    ByteReader header(bytes);
    int32_t version = 0, count = 0, record = 0;
    header.ReadInt32(version);
    header.ReadInt32(count);
    header.ReadInt32(record);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(count, 3);
    // The first record has version 2, so SaveToFile writes the scales as doubles.
    EXPECT_EQ(record, 2);
    // The file holds 8 header bytes, three 37-byte records and three 20-byte lines (two for stage
    // I, one for stage II, none for stage III), which makes 179 bytes.
    EXPECT_EQ(bytes.size(), 8 + 3 * 37 + 3 * 20u);

    Element loaded;
    loaded.Name = "Iron";
    ASSERT_TRUE(loaded.LoadFromFile(folder.Path()));
    ExpectSameIons(saved, loaded);
    EXPECT_TRUE(loaded.Enabled());
    for (const auto& ion : loaded.Ions)
        EXPECT_EQ(ion->Owner, &loaded);

    // Written again, the file is the same byte for byte.
    loaded.SaveToFile(folder.Path());
    // Saving the loaded element gives the same bytes, so no field changes in the round trip.
    EXPECT_EQ(ReadFile(folder.File(loaded)), bytes);
}

TEST(LineFile, FileWithoutIonsLoadsAndLeavesTheElementDisabled)
{
    LineFolder folder;
    Element e;
    e.Name = "Berkelium";
    // A header with zero ions and nothing after it is a valid file.
    WriteFile(folder.File(e), FileHeader(0));
    EXPECT_TRUE(e.LoadFromFile(folder.Path()));
    EXPECT_TRUE(e.Ions.empty());
    EXPECT_FALSE(e.Enabled());
}

TEST(LineFile, MissingFileReturnsFalseAndDisables)
{
    LineFolder folder;
    Element e;
    e.Name = "Iron";
    // Nothing was written to the folder, so there is no file for iron.
    EXPECT_FALSE(e.LoadFromFile(folder.Path()));
    EXPECT_FALSE(e.Enabled());
}

TEST(LineFile, VersionOneRecordWithExtendedScales)
{
    LineFolder folder;
    Element e;
    e.Name = "Sodium";
    // 2.5 = 0xA000000000000000 * 2^(16384 - 16383 - 63), 1.0 = 0x8000000000000000 * 2^0.
    const std::string record = std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4) + "\x01" +
                               Extended(0xA000000000000000ull, 16384) + Extended(0x8000000000000000ull, 16383) +
                               Extended(0, 0) + std::string("\x02\x00\x00\x00", 4);
    // The record is two int32 values, the checked byte, three 10-byte extended scales and the line
    // count: 4 + 4 + 1 + 30 + 4 = 43 bytes.
    ASSERT_EQ(record.size(), 43u);
    const std::string entries = LineEntries({{588.995f, 0.9f, 0.8f, 0.7f, 1}, {589.5924f, 0.4f, 0.3f, 0.2f, 2}});
    WriteFile(folder.File(e), FileHeader(1) + record + entries);

    ASSERT_TRUE(e.LoadFromFile(folder.Path()));
    ASSERT_EQ(e.IonCount(), 1);
    const Ion& ion = e.IonAt(0);
    EXPECT_EQ(ion.Number, 1);
    EXPECT_TRUE(ion.Checked);
    EXPECT_EQ(ion.ScaleInt, 2.5);
    EXPECT_EQ(ion.ScaleAki, 1.0);
    // A zero mantissa with a zero exponent reads as 0.
    EXPECT_EQ(ion.ScaleStrength, 0.0);
    EXPECT_EQ(ion.WL, (FloatVector{588.995f, 589.5924f}));
    EXPECT_EQ(ion.IntensityObserved, (FloatVector{0.9f, 0.4f}));
    EXPECT_EQ(ion.Aki, (FloatVector{0.8f, 0.3f}));
    EXPECT_EQ(ion.Strength, (FloatVector{0.7f, 0.2f}));
    EXPECT_EQ(ion.Accuracy, (FloatVector{1, 2}));
}

TEST(LineFile, RecordVersionAboveTwoUsesDoublesAndAnyNonZeroByteIsChecked)
{
    LineFolder folder;
    Element e;
    e.Name = "Calcium";
    // The record has version 5 and checked byte 7. ScaleStrength coming out as 3.0 shows that the
    // third scale was read as a double.
    WriteFile(folder.File(e), FileHeader(1) + Record2(2, 7, 1, LineEntries({{393.3663f, 1, 1, 1, 3}}), 5));
    ASSERT_TRUE(e.LoadFromFile(folder.Path()));
    EXPECT_TRUE(e.IonAt(0).Checked);
    EXPECT_EQ(e.IonAt(0).ScaleStrength, 3.0);
    EXPECT_EQ(e.IonAt(0).WL, (FloatVector{393.3663f}));
}

TEST(ExtendedPrecision, ConvertsSpecialValues)
{
    // Mantissa 0xC000... is 1.5 with its integer bit explicit, exponent 16383 is 2^0, and 0x8000
    // sets the sign, which gives -1.5.
    EXPECT_EQ(FromExtended(Extended(0xC000000000000000ull, 16383 | 0x8000)), -1.5);
    // A negative zero keeps its sign.
    EXPECT_TRUE(std::signbit(FromExtended(Extended(0, 0x8000))));
    // Exponent 0x7FFF with only the integer bit set is infinity; one more mantissa bit makes it
    // NaN.
    EXPECT_EQ(FromExtended(Extended(0x8000000000000000ull, 0x7FFF)), HUGE_VAL);
    EXPECT_TRUE(std::isnan(FromExtended(Extended(0xC000000000000000ull, 0x7FFF))));
    EXPECT_EQ(FromExtended(Extended(0x8000000000000000ull, 16383 + 2000)), HUGE_VAL);  // beyond double
    // 16383 - 1074 gives 2^-1074, the smallest subnormal double.
    EXPECT_EQ(FromExtended(Extended(0x8000000000000000ull, 16383 - 1074)), 4.9406564584124654e-324);
    EXPECT_EQ(FromExtended(Extended(0x8000000000000000ull, 16383 - 1075)), 0.0);  // half the least: to even
    // 1.5 * 2^-1075 is three quarters of the least subnormal, which is above the halfway point, so
    // it rounds up to it.
    EXPECT_EQ(FromExtended(Extended(0xC000000000000000ull, 16383 - 1075)), 4.9406564584124654e-324);
    // 1 + 2^-53 lies halfway between 1 and the next double: to even gives 1; a bit more rounds up.
    EXPECT_EQ(FromExtended(Extended(0x8000000000000400ull, 16383)), 1.0);
    EXPECT_EQ(FromExtended(Extended(0x8000000000000401ull, 16383)), 1.0 + DBL_EPSILON);
    // 0xC00 adds 3 * 2^-53, halfway between 1 + ε and 1 + 2ε. The even one, 1 + 2ε, wins.
    EXPECT_EQ(FromExtended(Extended(0x8000000000000C00ull, 16383)), 1.0 + 2 * DBL_EPSILON);
}

TEST(ExtendedPrecision, AgreesWithTheHardwareConversion)
{
    // Only where long double is the x87 80-bit format can copying the same ten bytes give a
    // hardware reference.
    if constexpr (LDBL_MANT_DIG != 64) {
        GTEST_SKIP() << "long double is not the 80-bit format here";
    } else {
        std::mt19937_64 random(7);
        for (int i = 0; i < 200000; ++i) {
            // The OR sets the explicit integer bit, so every value is normalised.
            const uint64_t mantissa = random() | 0x8000000000000000ull;
            // Exponents around the whole double range, subnormals included.
            const unsigned exponent = 16383 - 1100 + static_cast<unsigned>(random() % 2200);
            const unsigned signExp = exponent | (random() & 1 ? 0x8000u : 0u);
            const std::string bytes = Extended(mantissa, signExp);
            long double reference = 0;
            std::memcpy(&reference, bytes.data(), 10);
            const double expected = static_cast<double>(reference);
            // Bits are compared, so signed zeros and infinities must match exactly.
            ASSERT_EQ(std::bit_cast<uint64_t>(FromExtended(bytes)), std::bit_cast<uint64_t>(expected))
                << std::hex << mantissa << " " << signExp;
        }
    }
}

// Damaged files load nothing, are reported like a missing file and leave the element as it was.
class DamagedLineFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        good.Name = "Iron";
        FillIron(good);
        good.SaveToFile(folder.Path());
        goodBytes = ReadFile(folder.File(good));
    }

    // Loads `bytes` into a fresh element and into one that holds the good file already.
    void ExpectRejected(const std::string& bytes, const std::string& what)
    {
        // The bad bytes overwrite the good file at the same path.
        WriteFile(folder.File(good), bytes);
        Element fresh;
        fresh.Name = "Iron";
        EXPECT_FALSE(fresh.LoadFromFile(folder.Path())) << what;
        EXPECT_TRUE(fresh.Ions.empty()) << what;
        EXPECT_FALSE(fresh.Enabled()) << what;

        Element loaded;
        loaded.Name = "Iron";
        // The good file is loaded first and the bad one over it. A failing load must leave the
        // earlier ions and the enabled state as they were.
        WriteFile(folder.File(good), goodBytes);
        ASSERT_TRUE(loaded.LoadFromFile(folder.Path()));
        WriteFile(folder.File(good), bytes);
        EXPECT_FALSE(loaded.LoadFromFile(folder.Path())) << what;
        ExpectSameIons(good, loaded);
        EXPECT_TRUE(loaded.Enabled()) << what;
    }

    LineFolder folder;
    Element good;
    std::string goodBytes;
};

TEST_F(DamagedLineFile, NegativeCounts)
{
    ExpectRejected(FileHeader(-1), "negative ion count");
    ExpectRejected(FileHeader(1) + Record2(1, 1, -1, ""), "negative line count");
    // INT32_MIN is the one int32 whose negation overflows.
    ExpectRejected(FileHeader(1) + Record2(1, 1, INT32_MIN, LineEntries({{400, 1, 1, 1, 1}})), "most negative");
}

TEST_F(DamagedLineFile, CountsPastTheEnd)
{
    const std::string entry = LineEntries({{400, 1, 1, 1, 1}});
    ExpectRejected(FileHeader(2) + Record2(1, 1, 1, entry), "one ion record short");
    // Counts far larger than the bytes that follow must be refused as well.
    ExpectRejected(FileHeader(INT32_MAX) + Record2(1, 1, 1, entry), "huge ion count");
    ExpectRejected(FileHeader(1) + Record2(1, 1, 2, entry), "one line short");
    ExpectRejected(FileHeader(1) + Record2(1, 1, INT32_MAX, entry), "huge line count");
}

TEST_F(DamagedLineFile, RecordsThatParseButHoldNonsense)
{
    const std::string entry = LineEntries({{400, 1, 1, 1, 1}});
    // The file must end exactly after the last record.
    ExpectRejected(FileHeader(1) + Record2(1, 1, 1, entry) + "x", "a byte after the last record");
    // NaN sits in the Aki field of the line.
    ExpectRejected(FileHeader(1) + Record2(1, 1, 1, LineEntries({{400, 1, std::nanf(""), 1, 1}})),
                   "a transition probability");
    ExpectRejected(FileHeader(1) + Record2(1, 1, 2, LineEntries({{401, 1, 1, 1, 1}, {400, 1, 1, 1, 1}})),
                   "lines out of order");
}

TEST_F(DamagedLineFile, TruncatedAtEveryByte)
{
    // Every prefix from 0 bytes up to one byte short of the 179-byte good file must fail; at size
    // 8 a header promises three ions and no record follows.
    for (size_t size = 0; size < goodBytes.size(); ++size)
        ExpectRejected(goodBytes.substr(0, size), "cut at " + std::to_string(size));
}

}  // namespace orvessa
