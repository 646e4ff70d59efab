#pragma once
#include <string>

// Roman numeral of a positive integer; empty for 0 and below.
std::string IntToRoman(int n);
