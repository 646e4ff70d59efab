#include "unmix/decomposition.h"

#include "spectrum/spectrum.h"
#include "unmix/vector_list_math.h"

#include <Eigen/Dense>

#include <cmath>

namespace orvessa {

namespace {

// Pivots below this part of the largest, after scaling the normal matrix to a unit diagonal,
// mean basis vectors that are the same up to rounding: their weights would be noise.
constexpr double kSingular = 1e-12;

}  // namespace

Vector FitCoefficients(const Vector& y, const VectorList& basis)
{
    const Vector d = DotProduct(basis, y);
    const Eigen::MatrixXd g = CrossProduct(basis);
    const Eigen::Index m = g.rows();
    // Scaled to a unit diagonal, the matrix holds the cosines between the basis vectors, so the
    // test for near dependence does not depend on their lengths.
    Eigen::VectorXd scale(m);
    for (Eigen::Index i = 0; i < m; ++i) {
        if (!(g(i, i) > 0) || !std::isfinite(g(i, i)))
            throw SolveError();
        scale(i) = 1 / std::sqrt(g(i, i));
    }
    const Eigen::MatrixXd scaled = scale.asDiagonal() * g * scale.asDiagonal();
    Eigen::FullPivLU<Eigen::MatrixXd> lu(scaled);
    lu.setThreshold(kSingular);
    if (!lu.isInvertible())
        throw SolveError();
    const Eigen::VectorXd rhs = scale.cwiseProduct(Eigen::Map<const Eigen::VectorXd>(d.data(), m));
    const Eigen::VectorXd c = scale.cwiseProduct(lu.solve(rhs));
    Vector result(c.data(), c.data() + m);
    for (double w : result)
        if (!std::isfinite(w))
            throw SolveError();
    return result;
}

int AcquisitionCount(const Spectrum& s)
{
    const int frames = s.BackgroundFreeFrames.Count();
    return frames > 1 ? frames - 1 : frames;
}

bool Decompose(const Spectrum& s, const VectorList& basis, Vector& mean, Vector& spread)
{
    const size_t m = static_cast<size_t>(basis.Count());
    mean.assign(m, 0.0);
    spread.assign(m, 0.0);
    const int n = AcquisitionCount(s);
    if (n == 0)
        return false;
    // A multi-frame file holds the mean of its frames first: it is no acquisition of its own.
    const int first = s.BackgroundFreeFrames.Count() - n;
    std::vector<Vector> weights;
    for (int a = first; a < s.BackgroundFreeFrames.Count(); ++a) {
        weights.push_back(FitCoefficients(s.BackgroundFreeFrames[a], basis));
        for (size_t k = 0; k < m; ++k)
            mean[k] += weights.back()[k];
    }
    if (n < 2)
        return false;
    for (double& v : mean)
        v /= n;
    for (const Vector& w : weights)
        for (size_t k = 0; k < m; ++k)
            spread[k] += (w[k] - mean[k]) * (w[k] - mean[k]);
    for (double& v : spread)
        v = std::sqrt(v) / (n - 1);
    return true;
}

}  // namespace orvessa
