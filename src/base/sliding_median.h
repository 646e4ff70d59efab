#pragma once
// The median of a window of values that slides over a series: each step adds a value and removes
// one, in logarithmic time, where sorting the window afresh at every step costs its whole length.
#include <cstddef>
#include <set>

namespace orvessa {

class SlidingMedian {
public:
    void Add(double value);
    // Removes one value equal to `value`; it must be in the window.
    void Remove(double value);
    size_t Size() const { return low_.size() + high_.size(); }
    // The value at position Size() / 2 of the window in ascending order (the upper of the two
    // middle ones of an even count), as std::nth_element there gives it; the window must not be empty.
    double Median() const { return *high_.begin(); }

private:
    void Balance();

    std::multiset<double> low_;   // the Size() / 2 smallest values
    std::multiset<double> high_;  // the others
};

}  // namespace orvessa
