#pragma once
#include <array>
#include <string_view>

// The SIF library properties that ReadSif collects into a spectrum's property list, in order.
extern const std::array<std::string_view, 108> SifPropertyNames;
