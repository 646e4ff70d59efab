#pragma once
// A spectrum as a weighted sum of basis spectra, by ordinary least squares without a constant term.
#include "base/errors.h"
#include "base/vectors.h"

namespace orvessa {

class Spectrum;

// The basis vectors are linearly dependent, or nearly so: no weights can be told apart.
class SolveError : public Error {
public:
    SolveError() : Error("Can not solve this system") {}
};

// The least-squares weights of y on the basis (the normal equations). Raises SolveError for a
// singular or numerically singular system instead of returning huge or undefined weights.
Vector FitCoefficients(const Vector& y, const VectorList& basis);

// Fits every individual acquisition of `s` after its background subtraction (its frames without the
// mean of a multi-frame file, or its one frame) on the basis. `mean` gets the mean weights and
// `spread` for each weight the square root of the summed squared deviations divided by n - 1.
// With fewer than two acquisitions `mean` holds the weights of the one (or zeros), `spread` zeros,
// and the result is false. Raises SolveError as FitCoefficients does.
bool Decompose(const Spectrum& s, const VectorList& basis, Vector& mean, Vector& spread);

// The number of individual acquisitions Decompose fits.
int AcquisitionCount(const Spectrum& s);

}  // namespace orvessa
