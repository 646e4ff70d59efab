/*
 * Helpers for the least-squares fit over lists of equally long vectors: copying a list,
 * subtracting one vector from each, the dot products of each with one vector, and the matrix of
 * all pairwise dot products. Every pairing of vectors goes through CheckSizes, so a length
 * mismatch raises RangeError instead of reading past an end.
 */
#include "unmix/vector_list_math.h"

#include "base/errors.h"

#include <string>

namespace orvessa {

namespace {

void CheckSizes(const Vector& a, const Vector& b)
{
    if (a.size() != b.size())
        throw RangeError("Vector sizes mismatch (" + std::to_string(a.size()) + ", " + std::to_string(b.size()) + ")");
}

double Dot(const Vector& a, const Vector& b)
{
    CheckSizes(a, b);
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

}  // namespace

VectorList Clon(const VectorList& list)
{
    VectorList copy;
    for (int i = 0; i < list.Count(); ++i)
        copy.Add(list[i]);
    return copy;
}

VectorList Subtract(const VectorList& list, const Vector& v)
{
    VectorList result;
    for (int i = 0; i < list.Count(); ++i) {
        CheckSizes(list[i], v);
        Vector d(v.size());
        for (size_t k = 0; k < v.size(); ++k)
            d[k] = list[i][k] - v[k];
        result.Add(std::move(d));
    }
    return result;
}

Vector DotProduct(const VectorList& list, const Vector& v)
{
    Vector d(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        d[static_cast<size_t>(i)] = Dot(list[i], v);
    return d;
}

Eigen::MatrixXd CrossProduct(const VectorList& list)
{
    const int m = list.Count();
    // Only the upper triangle is computed and then mirrored, so three vectors take six dot
    // products, not nine. An empty list gives a 0×0 matrix.
    Eigen::MatrixXd g(m, m);
    for (int i = 0; i < m; ++i)
        for (int j = i; j < m; ++j)
            g(i, j) = g(j, i) = Dot(list[i], list[j]);
    return g;
}

}  // namespace orvessa
