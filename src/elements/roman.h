#pragma once
#include <string>

namespace orvessa {

// Roman numeral of a positive integer; empty for 0 and below.
std::string IntToRoman(int n);

}  // namespace orvessa
