/*
 * Holds every vector behind a shared_ptr, so owning and referring lists share one storage type and
 * differ only in the deleter and in what Clone copies.
 */
#include "base/vectors.h"

#include <stdexcept>

namespace orvessa {

Vector& VectorList::Add(Vector v)
{
    if (!owns_)
        throw std::logic_error("VectorList::Add on a referring list");
    items_.push_back(std::make_shared<Vector>(std::move(v)));
    return *items_.back();
}

void VectorList::AddRef(Vector& v)
{
    if (owns_)
        throw std::logic_error("VectorList::AddRef on an owning list");
    // The no-op deleter leaves the vector to its owner when the list drops it.
    items_.push_back(std::shared_ptr<Vector>(&v, [](Vector*) {}));
}

void VectorList::Delete(int i)
{
    items_.erase(items_.begin() + i);
}

VectorList VectorList::Clone() const
{
    VectorList copy(owns_);
    for (const auto& item : items_)
        copy.items_.push_back(owns_ ? std::make_shared<Vector>(*item) : item);
    return copy;
}

}  // namespace orvessa
