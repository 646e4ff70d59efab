#include "core/smoothing.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace {

// The values of a sliding window split into two heaps: `low_` (a max-heap) holds the lower half
// and one more on odd counts, `high_` (a min-heap) the upper half. Every value carries the slot
// of its point so that it can be taken out when the window moves on; `where_` finds it.
class MedianWindow {
public:
    explicit MedianWindow(int slots) : where_(static_cast<size_t>(slots))
    {
        low_.reserve(where_.size());
        high_.reserve(where_.size());
    }

    void Insert(double value, int slot)
    {
        if (low_.empty() || value <= low_.front().value)
            Push(low_, kLow, Entry{value, slot});
        else
            Push(high_, kHigh, Entry{value, slot});
        Rebalance();
    }

    void Erase(int slot)
    {
        const int at = where_[static_cast<size_t>(slot)];
        if (at >= 0)
            RemoveAt(low_, kLow, static_cast<size_t>(at));
        else
            RemoveAt(high_, kHigh, static_cast<size_t>(~at));
        Rebalance();
    }

    double Median() const
    {
        if (low_.size() > high_.size())
            return low_.front().value;
        return (low_.front().value + high_.front().value) / 2;
    }

private:
    struct Entry {
        double value;
        int slot;
    };
    enum Side { kLow, kHigh };

    // Whether a belongs nearer the top of its heap than b.
    static bool Above(Side side, const Entry& a, const Entry& b)
    {
        return side == kLow ? a.value > b.value : a.value < b.value;
    }

    void Place(std::vector<Entry>& heap, Side side, size_t pos)
    {
        const int at = static_cast<int>(pos);
        where_[static_cast<size_t>(heap[pos].slot)] = side == kLow ? at : ~at;
    }

    void SiftUp(std::vector<Entry>& heap, Side side, size_t pos)
    {
        const Entry moving = heap[pos];
        while (pos > 0) {
            const size_t parent = (pos - 1) / 2;
            if (!Above(side, moving, heap[parent]))
                break;
            heap[pos] = heap[parent];
            Place(heap, side, pos);
            pos = parent;
        }
        heap[pos] = moving;
        Place(heap, side, pos);
    }

    void SiftDown(std::vector<Entry>& heap, Side side, size_t pos)
    {
        const Entry moving = heap[pos];
        const size_t n = heap.size();
        for (;;) {
            size_t child = 2 * pos + 1;
            if (child >= n)
                break;
            if (child + 1 < n && Above(side, heap[child + 1], heap[child]))
                ++child;
            if (!Above(side, heap[child], moving))
                break;
            heap[pos] = heap[child];
            Place(heap, side, pos);
            pos = child;
        }
        heap[pos] = moving;
        Place(heap, side, pos);
    }

    void Push(std::vector<Entry>& heap, Side side, Entry e)
    {
        heap.push_back(e);
        SiftUp(heap, side, heap.size() - 1);
    }

    void RemoveAt(std::vector<Entry>& heap, Side side, size_t pos)
    {
        const size_t last = heap.size() - 1;
        if (pos != last) {
            heap[pos] = heap[last];
            heap.pop_back();
            // The moved entry may belong higher or lower; one of the two sifts leaves it alone.
            SiftUp(heap, side, pos);
            SiftDown(heap, side, pos);
        } else {
            heap.pop_back();
        }
    }

    Entry PopTop(std::vector<Entry>& heap, Side side)
    {
        const Entry top = heap.front();
        RemoveAt(heap, side, 0);
        return top;
    }

    void Rebalance()
    {
        if (low_.size() > high_.size() + 1)
            Push(high_, kHigh, PopTop(low_, kLow));
        else if (high_.size() > low_.size())
            Push(low_, kLow, PopTop(high_, kHigh));
    }

    std::vector<Entry> low_;
    std::vector<Entry> high_;
    std::vector<int> where_;  // slot -> position in low_ (>= 0) or ~position in high_
};

}  // namespace

void RunningMedian(const TVector& v, int h, TVector& out)
{
    const int n = static_cast<int>(v.size());
    out.resize(v.size());
    if (n == 0)
        return;
    h = std::max(h, 0);
    // Window i spans i - h .. i + h, so the point leaving and the point entering share a slot.
    const int slots = std::min(n, 2 * h + 1);
    MedianWindow window(slots);
    for (int k = 0; k <= std::min(n - 1, h); ++k)
        window.Insert(v[static_cast<size_t>(k)], k % slots);
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = window.Median();
        const int leaving = i - h;
        const int entering = i + h + 1;
        if (leaving >= 0)
            window.Erase(leaving % slots);
        if (entering < n)
            window.Insert(v[static_cast<size_t>(entering)], entering % slots);
    }
}

void RunningMean(const TVector& v, int q, TVector& out)
{
    const int n = static_cast<int>(v.size());
    out.resize(v.size());
    q = std::max(q, 0);
    for (int i = 0; i < n; ++i) {
        const int lo = std::max(0, i - q);
        const int hi = std::min(n - 1, i + q);
        double sum = 0;
        for (int k = lo; k <= hi; ++k)
            sum += v[static_cast<size_t>(k)];
        out[static_cast<size_t>(i)] = sum / (hi - lo + 1);
    }
}

double LargestNormalMedian(int n)
{
    const boost::math::normal standard;
    return boost::math::quantile(standard, std::pow(0.5, 1.0 / n));
}
