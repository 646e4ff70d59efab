// The peak test and the peak list.
#include "processing/peaks.h"

#include "spectrum/spectrum.h"

#include <algorithm>
#include <cmath>

namespace orvessa {

namespace {
// Whether the derived signal vectors hold one value per point (they do once Filter has run on
// a spectrum of at least 2 points).
bool Covers(const Vector& v, size_t count)
{
    return v.size() == count;
}
}  // namespace

bool IsPeak(const Spectrum& s, int j)
{
    const int n = s.Count();
    if (j < 1 || j > n - 2)
        return false;
    const size_t u = static_cast<size_t>(j);
    const double top = s.Peaks[u];
    if (!(s.Peaks[u - 1] < top && top > s.Peaks[u + 1]))
        return false;
    if (0.25 * top > std::max(s.BackgroundFree[u - 1], s.BackgroundFree[u + 1]))
        return false;  // a single-point spike
    if (0.1 * (s.Int[u] - s.BackgroundFree[u]) > top)
        return false;  // lower than a tenth of the baseline under it
    size_t left = u;
    while (left > 0 && s.BackgroundFree[left - 1] < s.BackgroundFree[left] && s.BackgroundFree[left] > top / 2)
        --left;
    size_t right = u;
    while (right < static_cast<size_t>(n - 1) && s.BackgroundFree[right + 1] < s.BackgroundFree[right] &&
           s.BackgroundFree[right] > top / 2)
        ++right;
    return s.WL[right] - s.WL[left] <= 0.6 || right - left <= 8;
}

void CreatePeakList(Spectrum& s)
{
    s.PeakList.clear();
    const int n = s.Count();
    const size_t count = s.WL.size();
    if (!Covers(s.Int, count) || !Covers(s.BackgroundFree, count) || !Covers(s.Peaks, count))
        return;
    int taken = 0;  // points up to here belong to peaks already listed
    int j = 1;
    while (j < n - 1) {
        if (!IsPeak(s, j)) {
            ++j;
            continue;
        }
        const double top = s.Peaks[static_cast<size_t>(j)];
        const double level = 0.99 * top;
        // The extent of the top: neighbours within 1 % of the height belong to the same peak.
        // A shoulder beside a higher peak must not reach back over that peak, or it would take
        // its height and land before it in the list.
        int k = j;
        while (k > taken && s.BackgroundFree[static_cast<size_t>(k - 1)] >= level)
            --k;
        int l = j;
        while (l < n - 1 && s.BackgroundFree[static_cast<size_t>(l + 1)] >= level)
            ++l;
        double height = top;
        for (int m = k; m <= l; ++m)
            height = std::max(height, s.BackgroundFree[static_cast<size_t>(m)]);
        const double middle = (s.WL[static_cast<size_t>(k)] + s.WL[static_cast<size_t>(l)]) / 2;
        s.PeakList.push_back(Peak{middle, height});
        j = l + 1;
        taken = j;
    }
}

}  // namespace orvessa
