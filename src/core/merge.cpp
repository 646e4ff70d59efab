// Merging the two spectrometers of a pair, and the background and medium subtractions.
#include "core/errors.h"
#include "core/spectra.h"

#include <string>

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
    r.fwl.push_back(s.WL[k]);
    r.Int.push_back(ValueAt(s.Int, count, k));
    r.fInt.push_back(ValueAt(s.fInt, count, k));
    r.Peaks.push_back(ValueAt(s.Peaks, count, k));
}

[[noreturn]] void SizeMismatch(size_t a, size_t b)
{
    throw ERangeError("Vector sizes mismatch (" + std::to_string(a) + ", " + std::to_string(b) + ")");
}

void CheckSize(const Vector& v, const Vector& b)
{
    if (v.size() != b.size())
        SizeMismatch(v.size(), b.size());
}

Vector Minus(const Vector& v, const Vector& b)
{
    Vector d(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        d[i] = v[i] - b[i];
    return d;
}

// Every vector of `list` minus b. Checks all sizes first, so a mismatch changes nothing.
VectorList ListMinus(const VectorList& list, const Vector& b)
{
    for (int i = 0; i < list.Count(); ++i)
        CheckSize(list[i], b);
    VectorList out;
    for (int i = 0; i < list.Count(); ++i)
        out.Add(Minus(list[i], b));
    return out;
}
}  // namespace

std::unique_ptr<Spectrum> Spectrum::Combine(const Spectrum& sp) const
{
    auto r = std::make_unique<Spectrum>();
    const Spectrum& s = *this;
    if (s.GetCount() == 0 || sp.GetCount() == 0) {
        if (s.GetCount() > 0)
            r->Assign(s);
        else if (sp.GetCount() > 0)
            r->Assign(sp);
        return r;
    }

    // A is the blue spectrum (the lower last wavelength), B the red one; on a tie A is sp.
    const bool selfIsBlue = sp.WL.back() > s.WL.back();
    const Spectrum& A = selfIsBlue ? s : sp;
    const Spectrum& B = selfIsBlue ? sp : s;
    const size_t na = A.WL.size();
    const size_t nb = B.WL.size();

    size_t i = 0;
    while (i < na && A.WL[i] < B.WL.front())
        ++i;
    if (i == na)
        i = na - 1;
    size_t j = 0;
    while (j < nb && !(B.WL[j] > A.WL.back()))
        ++j;
    if (j == nb)
        j = nb - 1;

    r->Clear();
    const size_t total = (i + 1) + (na - i - 1) + (nb - j);
    r->fwl.reserve(total);
    r->Int.reserve(total);
    r->fInt.reserve(total);
    r->Peaks.reserve(total);

    for (size_t k = 0; k <= i; ++k)
        AppendPoint(*r, A, k);

    // Cross-fade: as many new, evenly spaced points as A has after i, strictly between A's point i
    // and B's point j, with B's weight rising linearly.
    const size_t n = na - i;
    if (n > 0) {
        const double w0 = A.WL[i];
        const double w1 = B.WL[j];
        const double d = (w1 - w0) / static_cast<double>(n);
        for (size_t f = 1; f < n; ++f) {
            const double x = w0 + d * static_cast<double>(f);
            const double t = static_cast<double>(f) / static_cast<double>(n);
            r->fwl.push_back(x);
            r->Int.push_back((1 - t) * A.Intensity(x, A.Int) + t * B.Intensity(x, B.Int));
            r->fInt.push_back((1 - t) * A.Intensity(x, A.fInt) + t * B.Intensity(x, B.fInt));
            r->Peaks.push_back((1 - t) * A.Intensity(x, A.Peaks) + t * B.Intensity(x, B.Peaks));
        }
    }

    for (size_t k = j; k < nb; ++k)
        AppendPoint(*r, B, k);

    r->SetShift(r->fShift);
    return r;
}

void Spectrum::SubBackground(const Vector& b)
{
    CheckSize(Int, b);
    VectorList frames = ListMinus(Spectra, b);
    fInt = Minus(Int, b);
    fSpectra = std::move(frames);
}

void Spectrum::SubMedium(const Vector& b)
{
    CheckSize(fInt, b);
    VectorList frames = ListMinus(fSpectra, b);
    Peaks = Minus(fInt, b);
    pSpectra = std::move(frames);
}
