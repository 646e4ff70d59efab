#pragma once
#include <optional>
#include <string_view>

namespace orvessa {

// The value of a line without a grade: the middle of the scale.
inline constexpr float kUngradedAccuracy = 3.0f;

// The accuracy value of a NIST accuracy grade of Aki and S, where larger is poorer:
// AAA, AA, A+, A, A- give 1; B+, B, B- give 2; C+, C, C- give 3; D+, D, D- give 4; E gives 5.
// No grade gives 3; a grade outside this scale gives nothing. A trailing ' mark is ignored.
std::optional<float> AccuracyValue(std::string_view grade);

}  // namespace orvessa
