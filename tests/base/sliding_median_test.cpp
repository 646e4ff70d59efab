/*
 * Checks SlidingMedian's Add, Remove, Size and Median against a median computed afresh from a copy
 * of the window after every single step of a random sequence.
 */
#include "base/sliding_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace orvessa {

namespace {

double NthMedian(std::vector<double> values)
{
    // For an even count this picks the upper of the two middle values (index size/2); for example,
    // {1,2,3,4} gives 3. SlidingMedian must pick the same.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

// Against sorting the window afresh, over windows that grow, slide and shrink, of values with many
// ties (small integers) and of distinct ones.
TEST(SlidingMedian, AgreesWithNthElementAtEveryStep)
{
    std::mt19937 random(7);
    // A spread of 3 gives values 0 to 3 with many ties, while 1000000 gives mostly distinct
    // values.
    for (const int spread : {3, 1000000}) {
        std::uniform_int_distribution<int> value(0, spread);
        std::uniform_int_distribution<int> width(1, 40);
        SlidingMedian median;
        std::deque<double> window;
        for (int step = 0; step < 5000; ++step) {
            // The window grows while its size is below a random width from 1 to 40, otherwise it
            // drops its oldest value. Its size therefore wanders, and it can empty before growing
            // again.
            const bool grow = window.empty() || static_cast<int>(window.size()) < width(random);
            if (grow) {
                window.push_back(value(random));
                median.Add(window.back());
            } else {
                median.Remove(window.front());
                window.pop_front();
            }
            ASSERT_EQ(median.Size(), window.size());
            if (!window.empty()) {
                ASSERT_EQ(median.Median(), NthMedian({window.begin(), window.end()})) << "step " << step;
            }
        }
    }
}

}  // namespace orvessa
