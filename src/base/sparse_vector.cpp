/*
 * Stores a mostly-zero vector as runs of consecutive entries whose values lie back to back in one
 * list, each run holding its offset there. Lookups binary-search the runs by their first index, so
 * they rely on Append having been called in ascending, disjoint order.
 */
#include "base/sparse_vector.h"

#include <algorithm>

namespace orvessa {

void SparseVector::Append(int first, const double* values, int count)
{
    if (count <= 0)
        return;
    runs_.push_back(Run{first, count, values_.size()});
    values_.insert(values_.end(), values, values + count);
}

void SparseVector::Clear(int dim)
{
    dim_ = dim > 0 ? dim : 0;
    runs_.clear();
    values_.clear();
}

double SparseVector::At(int index) const
{
    // upper_bound finds the first run that starts after index; only the run before it can hold
    // index. With runs 2..4 and 10..11, index 5 falls in the first run's gap and gives 0.
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), index, [](int i, const Run& run) { return i < run.First; });
    if (after == runs_.begin())
        return 0;
    const Run& run = *(after - 1);
    return index < run.First + run.Count ? values_[run.Offset + static_cast<size_t>(index - run.First)] : 0;
}

void SparseVector::AddTo(Vector& target) const
{
    const int size = static_cast<int>(target.size());
    for (const Run& run : runs_) {
        // Entries past the end of target are skipped, so a shorter target takes only its own part.
        const int last = std::min(run.First + run.Count, size);
        const double* value = ValuesOf(run);
        for (int j = run.First; j < last; ++j)
            target[static_cast<size_t>(j)] += value[j - run.First];
    }
}

Vector SparseVector::Dense() const
{
    Vector dense(static_cast<size_t>(dim_), 0.0);
    AddTo(dense);
    return dense;
}

SparseVector SparseVector::FromDense(const Vector& dense)
{
    SparseVector sparse(static_cast<int>(dense.size()));
    const int dim = sparse.Dim();
    for (int j = 0; j < dim;) {
        if (dense[static_cast<size_t>(j)] == 0) {
            ++j;
            continue;
        }
        int end = j;
        while (end < dim && dense[static_cast<size_t>(end)] != 0)
            ++end;
        sparse.Append(j, dense.data() + j, end - j);
        j = end;
    }
    return sparse;
}

}  // namespace orvessa
