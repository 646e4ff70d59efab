/*
 * Checks and orders what a reader produced. CheckSpectrumValues refuses the first non-finite or
 * oversized value, and RepeatsOneRow recognises image rows. PutInAscendingOrder applies one
 * permutation to the wavelengths and to each intensity vector of the same length.
 */
#include "readers/spectrum_checks.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "base/input_file.h"
#include "base/number_format.h"
#include "spectrum/acquisition.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace orvessa {

namespace {

std::string NumberText(double v)
{
    return PrintedNumber(v, std::chars_format::general, 6);
}

bool Plausible(double v, double bound)
{
    return std::isfinite(v) && std::abs(v) <= bound;
}

// Points are numbered from 1 in the message.
[[noreturn]] void Refuse(const std::string& fileName, size_t point, const std::string& what)
{
    throw FileError("\"" + fileName + "\": point " + std::to_string(point + 1) + " " + what +
                    "; the file is damaged or holds no spectrum");
}

// The permutation applied to every vector of the spectrum's point count.
void Permute(Vector& v, const std::vector<size_t>& order)
{
    // order must be as long as v; out[i] takes the value at position order[i].
    Vector out(v.size());
    for (size_t i = 0; i < order.size(); ++i)
        out[i] = v[order[i]];
    v = std::move(out);
}

}  // namespace

void CheckSpectrumValues(const std::string& fileName, const Acquisition& acquisition)
{
    for (size_t i = 0; i < acquisition.Wavelengths.size(); ++i)
        if (!Plausible(acquisition.Wavelengths[i], kMaxAbsWavelength))
            Refuse(fileName, i, "has the wavelength " + NumberText(acquisition.Wavelengths[i]) + " nm");
    for (size_t i = 0; i < acquisition.Intensity.size(); ++i)
        if (!Plausible(acquisition.Intensity[i], kMaxAbsIntensity))
            Refuse(fileName, i, "has the intensity " + NumberText(acquisition.Intensity[i]));
    // The frame number in the message counts from 0.
    for (int f = 0; f < acquisition.Frames.Count(); ++f) {
        const Vector& frame = acquisition.Frames[f];
        for (size_t i = 0; i < frame.size(); ++i)
            if (!Plausible(frame[i], kMaxAbsIntensity))
                Refuse(fileName, i, "has the intensity " + NumberText(frame[i]) + " in frame #" + std::to_string(f));
    }
}

bool RepeatsOneRow(const Vector& wavelengths)
{
    const size_t n = wavelengths.size();
    // less_equal makes row the length of the strictly rising start: [1,2,3,1,2,3] gives row 3 and
    // repeats. [1,1] gives row 1 and [1,2,3] is a single row, so both are false.
    const size_t row = static_cast<size_t>(
        std::is_sorted_until(wavelengths.begin(), wavelengths.end(), std::less_equal<double>()) - wavelengths.begin());
    if (row < 2 || row == n || n % row != 0)
        return false;
    for (size_t i = row; i < n; ++i)
        if (wavelengths[i] != wavelengths[i % row])
            return false;
    return true;
}

std::string PutInAscendingOrder(const std::string& fileName, Acquisition& acquisition, Reorder reorder)
{
    const Vector& wl = acquisition.Wavelengths;
    // Equal neighbours count as ascending, so such a spectrum is left as it is.
    if (std::is_sorted(wl.begin(), wl.end()))
        return {};
    // A descending run, equal neighbours allowed, is reversed whatever reorder says; equal
    // wavelengths then swap places too.
    const bool descending = std::is_sorted(wl.rbegin(), wl.rend());
    if (!descending && reorder != Reorder::SortAnyOrder)
        return {};
    const size_t n = wl.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::string note = NameWithoutFolder(fileName);
    if (descending) {
        std::reverse(order.begin(), order.end());
        note += ": the wavelengths descend; the points were reversed into ascending order";
    } else {
        // back is the first point below its predecessor, never 0 here: [400, 410, 405] gives point
        // 3, 405 nm after 410 nm.
        const size_t back = static_cast<size_t>(std::is_sorted_until(wl.begin(), wl.end()) - wl.begin());
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wl[a] < wl[b]; });
        note += ": the wavelengths are not in ascending order (point " + std::to_string(back + 1) + ", " +
                NumberText(wl[back]) + " nm, comes after " + NumberText(wl[back - 1]) +
                " nm); the points were sorted by wavelength";
    }
    Permute(acquisition.Wavelengths, order);
    // Vectors whose length differs from the wavelength count are left unpermuted.
    if (acquisition.Intensity.size() == n)
        Permute(acquisition.Intensity, order);
    for (int f = 0; f < acquisition.Frames.Count(); ++f)
        if (acquisition.Frames[f].size() == n)
            Permute(acquisition.Frames[f], order);
    return note;
}

}  // namespace orvessa
