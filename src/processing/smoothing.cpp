#include "processing/smoothing.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace orvessa {

namespace {

// The values of a sliding window split into two heaps: `low_` (a max-heap) holds the lower half
// and one more on odd counts, `high_` (a min-heap) the upper half, so the median is read off
// their tops. Every value carries the slot of its point so that it can be found (`where_`) and
// replaced or taken out when the window moves on.
class MedianWindow {
public:
    explicit MedianWindow(int slots) : where_(static_cast<size_t>(slots))
    {
        low_.reserve(where_.size());
        high_.reserve(where_.size());
    }

    void Insert(double value, int slot)
    {
        if (low_.empty() || value <= low_.front().Value)
            Push<Low>(Entry{value, slot});
        else
            Push<High>(Entry{value, slot});
        Rebalance();
    }

    void Erase(int slot)
    {
        const int at = where_[static_cast<size_t>(slot)];
        if (at >= 0)
            RemoveAt<Low>(static_cast<size_t>(at));
        else
            RemoveAt<High>(static_cast<size_t>(~at));
        Rebalance();
    }

    // The window moved on by one point with its size unchanged: the entering value takes the
    // leaving value's place (they share a slot) and sinks or rises from there, crossing over to
    // the other heap only through the two tops.
    void Replace(int slot, double value)
    {
        const int at = where_[static_cast<size_t>(slot)];
        if (at >= 0)
            ReplaceIn<Low>(static_cast<size_t>(at), value);
        else
            ReplaceIn<High>(static_cast<size_t>(~at), value);
    }

    double Median() const
    {
        if (low_.size() > high_.size())
            return low_.front().Value;
        return (low_.front().Value + high_.front().Value) / 2;
    }

private:
    struct Entry {
        double Value;
        int Slot;
    };
    enum Side { Low, High };

    template <Side HeapSide>
    std::vector<Entry>& Heap()
    {
        return HeapSide == Low ? low_ : high_;
    }

    // Whether a belongs nearer the top of its heap than b.
    template <Side HeapSide>
    static bool Above(double a, double b)
    {
        return HeapSide == Low ? a > b : a < b;
    }

    template <Side HeapSide>
    void Place(const Entry& e, size_t pos)
    {
        const int at = static_cast<int>(pos);
        where_[static_cast<size_t>(e.Slot)] = HeapSide == Low ? at : ~at;
    }

    template <Side HeapSide>
    void SiftUp(size_t pos)
    {
        std::vector<Entry>& heap = Heap<HeapSide>();
        const Entry moving = heap[pos];
        while (pos > 0) {
            const size_t parent = (pos - 1) / 2;
            if (!Above<HeapSide>(moving.Value, heap[parent].Value))
                break;
            heap[pos] = heap[parent];
            Place<HeapSide>(heap[pos], pos);
            pos = parent;
        }
        heap[pos] = moving;
        Place<HeapSide>(moving, pos);
    }

    template <Side HeapSide>
    void SiftDown(size_t pos)
    {
        std::vector<Entry>& heap = Heap<HeapSide>();
        const Entry moving = heap[pos];
        const size_t n = heap.size();
        for (;;) {
            size_t child = 2 * pos + 1;
            if (child >= n)
                break;
            // The better child without a branch: which one wins is as random as the data.
            if (child + 1 < n)
                child += Above<HeapSide>(heap[child + 1].Value, heap[child].Value);
            if (!Above<HeapSide>(heap[child].Value, moving.Value))
                break;
            heap[pos] = heap[child];
            Place<HeapSide>(heap[pos], pos);
            pos = child;
        }
        heap[pos] = moving;
        Place<HeapSide>(moving, pos);
    }

    template <Side HeapSide>
    void Push(Entry e)
    {
        Heap<HeapSide>().push_back(e);
        SiftUp<HeapSide>(Heap<HeapSide>().size() - 1);
    }

    template <Side HeapSide>
    void RemoveAt(size_t pos)
    {
        std::vector<Entry>& heap = Heap<HeapSide>();
        const size_t last = heap.size() - 1;
        if (pos == last) {
            heap.pop_back();
            return;
        }
        heap[pos] = heap[last];
        heap.pop_back();
        // The moved entry may belong higher or lower; one of the two sifts leaves it alone.
        SiftUp<HeapSide>(pos);
        SiftDown<HeapSide>(pos);
    }

    template <Side HeapSide>
    Entry PopTop()
    {
        const Entry top = Heap<HeapSide>().front();
        RemoveAt<HeapSide>(0);
        return top;
    }

    template <Side HeapSide>
    void ReplaceIn(size_t pos, double value)
    {
        Entry& e = Heap<HeapSide>()[pos];
        const double old = e.Value;
        e.Value = value;
        if (Above<HeapSide>(value, old)) {
            SiftUp<HeapSide>(pos);
            if (!high_.empty() && low_.front().Value > high_.front().Value)
                SwapTops();
        } else {
            SiftDown<HeapSide>(pos);
        }
    }

    void SwapTops()
    {
        std::swap(low_.front(), high_.front());
        SiftDown<Low>(0);
        SiftDown<High>(0);
    }

    void Rebalance()
    {
        if (low_.size() > high_.size() + 1)
            Push<High>(PopTop<Low>());
        else if (high_.size() > low_.size())
            Push<Low>(PopTop<High>());
    }

    std::vector<Entry> low_;
    std::vector<Entry> high_;
    std::vector<int> where_;  // slot -> position in low_ (>= 0) or ~position in high_
};

}  // namespace

void RunningMedian(const Vector& v, int h, Vector& out)
{
    const int n = static_cast<int>(v.size());
    out.resize(v.size());
    if (n == 0)
        return;
    h = std::max(h, 0);
    // Point k lives in slot k mod slots. Window i spans i - h .. i + h, so once it is full the
    // point leaving and the point entering share a slot.
    const int slots = std::min(n, 2 * h + 1);
    MedianWindow window(slots);
    for (int k = 0; k <= std::min(n - 1, h); ++k)
        window.Insert(v[static_cast<size_t>(k)], k % slots);
    int slot = (h + 1) % slots;  // of the next point to enter
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = window.Median();
        const int leaving = i - h;
        const int entering = i + h + 1;
        if (leaving >= 0 && entering < n) {
            window.Replace(slot, v[static_cast<size_t>(entering)]);
        } else {
            if (leaving >= 0)
                window.Erase(leaving % slots);
            if (entering < n)
                window.Insert(v[static_cast<size_t>(entering)], slot);
        }
        if (++slot == slots)
            slot = 0;
    }
}

void RunningMean(const Vector& v, int q, Vector& out)
{
    const int n = static_cast<int>(v.size());
    out.resize(v.size());
    q = std::max(q, 0);
    const auto truncated = [&](int i) {
        const int lo = std::max(0, i - q);
        const int hi = std::min(n - 1, i + q);
        double sum = 0;
        for (int k = lo; k <= hi; ++k)
            sum += v[static_cast<size_t>(k)];
        out[static_cast<size_t>(i)] = sum / (hi - lo + 1);
    };
    // Full windows, several at once: each lane still adds its window from left to right, so the
    // sums are the same as one at a time, but the lanes' additions overlap.
    constexpr int kLanes = 8;
    const int firstFull = std::min(q, n);
    const int endFull = std::max(firstFull, n - q);  // windows i + q < n
    const double width = 2 * q + 1;
    int i = 0;
    for (; i < firstFull; ++i)
        truncated(i);
    for (; i + kLanes <= endFull; i += kLanes) {
        double sum[kLanes] = {};
        const double* p = v.data() + (i - q);
        for (int k = 0; k <= 2 * q; ++k)
            for (int lane = 0; lane < kLanes; ++lane)
                sum[lane] += p[k + lane];
        for (int lane = 0; lane < kLanes; ++lane)
            out[static_cast<size_t>(i + lane)] = sum[lane] / width;
    }
    for (; i < n; ++i)
        truncated(i);
}

double LargestNormalMedian(int n)
{
    const boost::math::normal standard;
    return boost::math::quantile(standard, std::pow(0.5, 1.0 / n));
}

}  // namespace orvessa
