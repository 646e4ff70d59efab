#include "base/sliding_median.h"

#include <iterator>

namespace orvessa {

void SlidingMedian::Add(double value)
{
    if (!high_.empty() && value >= *high_.begin())
        high_.insert(value);
    else
        low_.insert(value);
    Balance();
}

void SlidingMedian::Remove(double value)
{
    // A value equal to the median may sit in either half; taking it from the upper one keeps the
    // halves ordered all the same.
    if (const auto at = high_.find(value); at != high_.end())
        high_.erase(at);
    else
        low_.erase(low_.find(value));
    Balance();
}

void SlidingMedian::Balance()
{
    const size_t lowSize = Size() / 2;
    while (low_.size() > lowSize) {
        const auto last = std::prev(low_.end());
        high_.insert(*last);
        low_.erase(last);
    }
    while (low_.size() < lowSize) {
        low_.insert(*high_.begin());
        high_.erase(high_.begin());
    }
}

}  // namespace orvessa
