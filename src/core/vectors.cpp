/*
 * Holds vectors in a list that either owns its own copies or only refers to vectors kept
 * elsewhere; each adding call accepts only one of the two modes.
 */
#include "core/vectors.h"

#include <stdexcept>

TVector& TVectorList::Add(TVector v)
{
    if (!owns_)
        throw std::logic_error("TVectorList::Add on a referring list");
    items_.push_back(std::make_shared<TVector>(std::move(v)));
    return *items_.back();
}

void TVectorList::AddRef(TVector& v)
{
    if (owns_)
        throw std::logic_error("TVectorList::AddRef on an owning list");
    // No-op deleter: the list never frees v.
    items_.push_back(std::shared_ptr<TVector>(&v, [](TVector*) {}));
}

void TVectorList::Delete(int i)
{
    items_.erase(items_.begin() + i);
}

TVectorList TVectorList::Clone() const
{
    TVectorList copy(owns_);
    for (const auto& item : items_)
        copy.items_.push_back(owns_ ? std::make_shared<TVector>(*item) : item);
    return copy;
}
