/*
 * Builds a Roman numeral greedily: for each value in kPairs, from largest down, appends its
 * letters as many times as they still fit into n.
 */
#include "elements/roman.h"

namespace orvessa {

std::string IntToRoman(int n)
{
    static constexpr struct {
        int Value;
        const char* Letters;
    } kPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string text;
    for (const auto& pair : kPairs) {
        // Example: 1994 takes M, CM, XC and IV, giving MCMXCIV. A zero or negative n fits no pair,
        // so the result is empty.
        while (n >= pair.Value) {
            text += pair.Letters;
            n -= pair.Value;
        }
    }
    return text;
}

}  // namespace orvessa
