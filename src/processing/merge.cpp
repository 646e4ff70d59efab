// Merging the two spectrometers of a pair.
#include "processing/merge.h"

#include "spectrum/spectrum.h"

namespace orvessa {

namespace {
// A derived vector that does not hold one value per point (a spectrum too short to smooth, or one
// never smoothed) counts as no signal.
double ValueAt(const Vector& v, size_t count, size_t k)
{
    return v.size() >= count ? v[k] : 0.0;
}

void AppendPoint(Spectrum& r, const Spectrum& s, size_t k)
{
    const size_t count = s.WL.size();
    r.LoadedWL.push_back(s.WL[k]);
    r.Int.push_back(ValueAt(s.Int, count, k));
    r.BackgroundFree.push_back(ValueAt(s.BackgroundFree, count, k));
    r.Peaks.push_back(ValueAt(s.Peaks, count, k));
}

}  // namespace

std::unique_ptr<Spectrum> Combine(const Spectrum& s, const Spectrum& sp)
{
    auto r = std::make_unique<Spectrum>();
    if (s.Count() == 0 || sp.Count() == 0) {
        if (s.Count() > 0)
            r->Assign(s);
        else if (sp.Count() > 0)
            r->Assign(sp);
        return r;
    }

    // The blue spectrum ends at the lower wavelength; on a tie the blue one is sp.
    const bool selfIsBlue = sp.WL.back() > s.WL.back();
    const Spectrum& blue = selfIsBlue ? s : sp;
    const Spectrum& red = selfIsBlue ? sp : s;
    const size_t na = blue.WL.size();
    const size_t nb = red.WL.size();

    size_t i = 0;
    while (i < na && blue.WL[i] < red.WL.front())
        ++i;
    if (i == na)
        i = na - 1;
    size_t j = 0;
    while (j < nb && !(red.WL[j] > blue.WL.back()))
        ++j;
    if (j == nb)
        j = nb - 1;

    r->Clear();
    const size_t total = (i + 1) + (na - i - 1) + (nb - j);
    r->LoadedWL.reserve(total);
    r->Int.reserve(total);
    r->BackgroundFree.reserve(total);
    r->Peaks.reserve(total);

    for (size_t k = 0; k <= i; ++k)
        AppendPoint(*r, blue, k);

    // Cross-fade: as many new, evenly spaced points as blue has after i, strictly between blue's point i
    // and red's point j, with red's weight rising linearly.
    const size_t n = na - i;
    if (n > 0) {
        const double w0 = blue.WL[i];
        const double w1 = red.WL[j];
        const double d = (w1 - w0) / static_cast<double>(n);
        for (size_t f = 1; f < n; ++f) {
            const double x = w0 + d * static_cast<double>(f);
            const double t = static_cast<double>(f) / static_cast<double>(n);
            r->LoadedWL.push_back(x);
            r->Int.push_back((1 - t) * blue.Intensity(x, blue.Int) + t * red.Intensity(x, red.Int));
            r->BackgroundFree.push_back((1 - t) * blue.Intensity(x, blue.BackgroundFree) +
                                        t * red.Intensity(x, red.BackgroundFree));
            r->Peaks.push_back((1 - t) * blue.Intensity(x, blue.Peaks) + t * red.Intensity(x, red.Peaks));
        }
    }

    for (size_t k = j; k < nb; ++k)
        AppendPoint(*r, red, k);

    r->SetShift(r->Shift());
    return r;
}

}  // namespace orvessa
