/*
 * Tests conversion between doubles and text under a given NumberFormat, whose first member is the
 * decimal separator, and integer parsing in decimal and hex. The number-to-text direction uses up
 * to 15 significant digits.
 */
#include "base/number_format.h"
#include "base/errors.h"

#include <gtest/gtest.h>

namespace orvessa {

TEST(NumberFormat, FloatToStrUsesGeneralFormatWith15Digits)
{
    const NumberFormat point{'.', ','};
    const NumberFormat comma{',', '.'};
    EXPECT_EQ(FloatToStr(0.075, point), "0.075");
    EXPECT_EQ(FloatToStr(214.661, point), "214.661");
    EXPECT_EQ(FloatToStr(214.661, comma), "214,661");
    EXPECT_EQ(FloatToStr(8000, point), "8000");
    EXPECT_EQ(FloatToStr(-0.18, point), "-0.18");
    EXPECT_EQ(FloatToStr(1.0 / 3.0, point), "0.333333333333333");
    // Very small and very large values switch to exponent form with a capital E and no sign or
    // padding in the exponent, while 0.0001 stays in fixed form.
    EXPECT_EQ(FloatToStr(1e-6, point), "1E-6");
    EXPECT_EQ(FloatToStr(1.5e20, comma), "1,5E20");
    EXPECT_EQ(FloatToStr(0.0001, point), "0.0001");
}

TEST(NumberFormat, StrToFloatFollowsTheGivenSeparator)
{
    const NumberFormat point{'.', ','};
    const NumberFormat comma{',', '.'};
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(" 250.5 ", v, point));
    EXPECT_DOUBLE_EQ(v, 250.5);
    EXPECT_TRUE(TryStrToFloat("250,5", v, comma));
    EXPECT_DOUBLE_EQ(v, 250.5);
    // With the comma as decimal separator, a decimal point is refused rather than read.
    EXPECT_FALSE(TryStrToFloat("250.5", v, comma));
    EXPECT_TRUE(TryStrToFloat("+1.01126e+06", v, point));
    EXPECT_DOUBLE_EQ(v, 1.01126e6);
    // Refuses grouped digits, infinities, NaN, a bare exponent and two numbers in one string, as
    // well as empty and blank text.
    for (const char* bad : {"", " ", "1,000.5", "inf", "nan", "1e", "--1", "1 2"})
        EXPECT_FALSE(TryStrToFloat(bad, v, point)) << bad;
    EXPECT_THROW(StrToFloat("x", point), ConvertError);
}

TEST(NumberFormat, StrToIntReadsDecimalAndHex)
{
    int v = 0;
    EXPECT_TRUE(TryStrToInt("42", v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(TryStrToInt("0x1F", v));
    EXPECT_EQ(v, 31);
    // Hex values above INT_MAX wrap as 32-bit two's complement, so 0xFFFFFFFF reads as -1. The
    // decimal 99999999999 below is refused instead.
    EXPECT_TRUE(TryStrToInt("0XFFFFFFFF", v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(TryStrToInt("-7", v));
    EXPECT_EQ(v, -7);
    for (const char* bad : {"", "1.5", "0x", "abc", "99999999999"})
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
}

}  // namespace orvessa
