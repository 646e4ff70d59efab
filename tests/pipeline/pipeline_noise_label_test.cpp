/*
 * Checks the noise label text. FormatNoise rounds to a whole number with thousands separators up
 * to 9,999 and writes exponent notation with at most four significant digits from 10 000 on. Its
 * separators follow the user's number format.
 */
#include "base/number_format.h"
#include "pipeline/session.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

class NoiseLabel : public ::testing::Test {
protected:
    // Puts the shared user format back after every test, so the swapped separators set below
    // cannot leak into later tests.
    void TearDown() override { UserNumberFormat() = kInvariantFormat; }
};

TEST_F(NoiseLabel, FourSignificantDigitsNoDecimalsThousandsSeparated)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},          {0.4, "0"},        {0.5, "1"},        {12.3, "12"},      {12.5, "13"},   {123.456, "123"},
        {1234.4, "1,234"}, {1234.5, "1,235"}, {999.96, "1,000"}, {9999.4, "9,999"}, {-42.7, "-43"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNoise(c.value), c.text) << c.value;
}

TEST_F(NoiseLabel, FromTenThousandOnExponentNotation)
{
    EXPECT_EQ(FormatNoise(9999.6), "1E4");  // rounds up to five integer digits
    EXPECT_EQ(FormatNoise(12345), "1.235E4");
    EXPECT_EQ(FormatNoise(20000), "2E4");
    EXPECT_EQ(FormatNoise(1.5e7), "1.5E7");
}

TEST_F(NoiseLabel, UsesTheUsersSeparators)
{
    UserNumberFormat() = NumberFormat{',', '.'};
    EXPECT_EQ(FormatNoise(1234.4), "1.234");
    EXPECT_EQ(FormatNoise(12345), "1,235E4");
}

}  // namespace

}  // namespace orvessa
