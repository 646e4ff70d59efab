#pragma once
#include "base/vectors.h"

#include <vector>

namespace orvessa {

// A vector of Dim entries that is zero outside a few runs of consecutive indices: a line spectrum
// on a fine grid, where each line touches a handful of points. It keeps memory bounded by the lines,
// not by the grid.
class SparseVector {
public:
    struct Run {
        int First = 0;      // first index of the run
        int Count = 0;      // number of entries
        size_t Offset = 0;  // of the run's first value in the value list
    };

    SparseVector() = default;
    explicit SparseVector(int dim) : dim_(dim > 0 ? dim : 0) {}

    int Dim() const { return dim_; }
    const std::vector<Run>& Runs() const { return runs_; }
    const double* ValuesOf(const Run& run) const { return values_.data() + run.Offset; }
    // Appends the entries first..first+count-1 from `values`; runs go in ascending, disjoint order.
    void Append(int first, const double* values, int count);
    void Clear(int dim);

    double At(int index) const;  // 0 outside the runs and the vector
    // Adds the entries onto `target`, as far as it reaches.
    void AddTo(Vector& target) const;
    Vector Dense() const;
    // The runs of non-zero entries of a dense vector.
    static SparseVector FromDense(const Vector& dense);
    size_t StoredCount() const { return values_.size(); }

private:
    int dim_ = 0;
    std::vector<Run> runs_;
    Vector values_;
};

}  // namespace orvessa
