#pragma once
// The arithmetic of vector lists that the least-squares fit is built from.
#include "base/vectors.h"

#include <Eigen/Dense>

namespace orvessa {

// A new owning list with a copy of every vector, in order.
VectorList Clon(const VectorList& list);
// A new owning list: every vector of `list` minus v, entry by entry; `list` is unchanged.
VectorList Subtract(const VectorList& list, const Vector& v);
// One entry per vector of the list: its dot product with v.
Vector DotProduct(const VectorList& list, const Vector& v);
// The symmetric matrix of the dot products of every pair of vectors of the list.
Eigen::MatrixXd CrossProduct(const VectorList& list);

}  // namespace orvessa
