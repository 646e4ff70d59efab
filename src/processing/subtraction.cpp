// The background and medium subtractions of the unmixer.
#include "processing/subtraction.h"

#include "base/errors.h"
#include "spectrum/spectrum.h"

#include <string>

namespace orvessa {

namespace {
[[noreturn]] void SizeMismatch(size_t a, size_t b)
{
    throw RangeError("Vector sizes mismatch (" + std::to_string(a) + ", " + std::to_string(b) + ")");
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

void SubBackground(Spectrum& s, const Vector& b)
{
    CheckSize(s.Int, b);
    VectorList frames = ListMinus(s.Frames, b);
    s.BackgroundFree = Minus(s.Int, b);
    s.BackgroundFreeFrames = std::move(frames);
}

void SubMedium(Spectrum& s, const Vector& b)
{
    CheckSize(s.BackgroundFree, b);
    s.Peaks = Minus(s.BackgroundFree, b);
}

}  // namespace orvessa
