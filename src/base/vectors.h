#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace orvessa {

// A growable vector of doubles, indexed from 0.
using Vector = std::vector<double>;
// A dynamic array of single-precision values; the line database stores its line columns in it.
using FloatVector = std::vector<float>;
// One flag per grid point; a spectrum's mask restricts the pseudo-spectra to its peaks.
using BoolVector = std::vector<bool>;

// An ordered list of vectors that either owns its vectors or only refers to vectors owned
// elsewhere (the unmixer assembles a referring list of its standards).
class VectorList {
public:
    explicit VectorList(bool ownsItems = true) : owns_(ownsItems) {}

    bool OwnsItems() const { return owns_; }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    // Owning list: stores the vector itself. Referring list: not allowed (use AddRef).
    Vector& Add(Vector v);
    // Referring list: stores a reference to a vector that must outlive the list.
    void AddRef(Vector& v);

    Vector& operator[](int i) { return *items_.at(static_cast<size_t>(i)); }
    const Vector& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }
    Vector& Last() { return *items_.back(); }

    void Delete(int i);
    void Clear() { items_.clear(); }

    // Deep copy with the same ownership; a copy of a referring list refers to the same vectors.
    VectorList Clone() const;

private:
    bool owns_;
    std::vector<std::shared_ptr<Vector>> items_;
};

}  // namespace orvessa
