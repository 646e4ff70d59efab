#pragma once
#include <string>

namespace orvessa {

struct Identification;

// The cathode chemistry named from the detected elements of a black-mass run ("NMC", "LFP? ...",
// "not identified").
std::string Cathode(const Identification& identification);

}  // namespace orvessa
