#pragma once
#include <vector>

namespace orvessa {

// Benjamini-Hochberg adjusted p-values (q-values) of independent or positively dependent tests:
// rejecting every test whose q-value is at most a level keeps the expected share of false
// discoveries among the rejected at that level.
std::vector<double> AdjustForManyTests(const std::vector<double>& p);

}  // namespace orvessa
