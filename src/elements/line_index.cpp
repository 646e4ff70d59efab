#include "elements/line_index.h"

#include "base/stable_order.h"
#include "elements/element_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace orvessa {

namespace {
int AtomicNumber(const IndexedLine& item)
{
    return item.Owner ? item.Owner->Number() : 0;
}

// Rounds to single precision; values beyond its range become infinities.
float ToSingle(double x)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (x > kMax)
        return std::numeric_limits<float>::infinity();
    if (x < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// Whether the items ascend by atomic number and then ion position (as CreateIndex adds them).
bool OrderedByAtomNumberAndIon(const std::vector<IndexedLine>& items)
{
    for (size_t i = 1; i < items.size(); ++i) {
        const int before = AtomicNumber(items[i - 1]);
        const int after = AtomicNumber(items[i]);
        if (after < before || (after == before && items[i].IonIndex < items[i - 1].IonIndex))
            return false;
    }
    return true;
}

// The index of the lines of `elements` in LineOrder, sorted as keys that pack each line's wavelength
// with its place (ion, line), so no unsorted index is ever made. False, with nothing built, when the
// elements do not ascend by atomic number or the places do not fit in 32 bits.
bool BuildSortedIndex(const std::vector<std::unique_ptr<Element>>& elements, LineMeasure spectrumType, size_t lines,
                      LineIndex& index)
{
    struct IonPlace {
        Element* Owner;
        int32_t Position;
        const Ion* Lines;
    };
    std::vector<IonPlace> ions;
    size_t longest = 0;
    for (size_t e = 0; e < elements.size(); ++e) {
        Element& element = *elements[e];
        if (e > 0 && !(elements[e - 1]->Number() < element.Number()))
            return false;
        for (int i = 0; i < element.IonCount(); ++i) {
            ions.push_back({&element, i, &element.IonAt(i)});
            longest = std::max(longest, element.IonAt(i).WL.size());
        }
    }
    const int lineBits = std::bit_width(longest);
    if (lineBits + std::bit_width(ions.size()) > 32)
        return false;
    std::vector<uint64_t> packed;
    packed.reserve(lines);
    for (size_t s = 0; s < ions.size(); ++s) {
        const FloatVector& wl = ions[s].Lines->WL;
        for (size_t k = 0; k < wl.size(); ++k)
            packed.push_back((uint64_t{AscendingKey(wl[k])} << 32) | (s << lineBits) | k);
    }
    RadixSort(packed);
    index.Clear();
    index.Items.reserve(lines);
    const uint64_t lineMask = (uint64_t{1} << lineBits) - 1;
    for (uint64_t key : packed) {
        const IonPlace& place = ions[(key & 0xFFFFFFFFu) >> lineBits];
        const size_t k = key & lineMask;
        index.Add({place.Lines->WL[k], place.Lines->Value(spectrumType)[k], place.Owner, place.Position});
    }
    return true;
}
}  // namespace

bool LineOrder(const IndexedLine& a, const IndexedLine& b)
{
    if (a.WL < b.WL)
        return true;
    if (b.WL < a.WL)
        return false;
    // A wavelength that is not a number (a damaged line file) sorts after all others, which keeps
    // the order strict for the sort.
    const bool aNan = std::isnan(a.WL);
    const bool bNan = std::isnan(b.WL);
    if (aNan != bNan)
        return bNan;
    const int na = AtomicNumber(a);
    const int nb = AtomicNumber(b);
    if (na != nb)
        return na < nb;
    return a.IonIndex < b.IonIndex;
}

void LineIndex::Sort()
{
    // Built element by element and ion by ion, the items are in the order of the later keys
    // already: a stable sort by wavelength alone then gives LineOrder.
    if (!OrderedByAtomNumberAndIon(Items)) {
        std::stable_sort(Items.begin(), Items.end(), LineOrder);
        return;
    }
    std::vector<uint32_t> keys(Items.size());
    for (size_t i = 0; i < Items.size(); ++i)
        keys[i] = AscendingKey(Items[i].WL);
    std::vector<IndexedLine> sorted;
    sorted.reserve(Items.size());
    for (uint32_t position : StableOrder(keys))
        sorted.push_back(Items[position]);
    Items = std::move(sorted);
}

int LineIndex::LowerBound(double x) const
{
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (x > Items[static_cast<size_t>(mid)].WL)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

uint64_t ElementTable::LineFingerprint(LineMeasure spectrumType) const
{
    // Each line adds its wavelength and value bits times an odd factor of its position, so a change
    // of any one line always changes the sum; the ions and their line counts are mixed in as well.
    const auto mix = [](uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    };
    uint64_t h = mix(0x9e3779b97f4a7c15ULL + static_cast<uint8_t>(spectrumType));
    uint64_t position = 0;
    for (const auto& element : Items) {
        for (const auto& ion : element->Ions) {
            const FloatVector& value = ion->Value(spectrumType);
            const size_t count = std::min(ion->WL.size(), value.size());
            uint64_t lines = 0;
            for (size_t k = 0; k < count; ++k) {
                const uint64_t bits =
                    (uint64_t{std::bit_cast<uint32_t>(ion->WL[k])} << 32) | std::bit_cast<uint32_t>(value[k]);
                lines += bits * (2 * (position + k) + 1);
            }
            position += count;
            h = mix(h ^ reinterpret_cast<uintptr_t>(ion.get()) ^ (uint64_t{ion->WL.size()} << 20) ^ value.size());
            h = mix(h + lines);
        }
    }
    return h;
}

void ElementTable::CreateIndex(LineMeasure spectrumType)
{
    const uint64_t fingerprint = LineFingerprint(spectrumType);
    size_t lines = 0;
    for (const auto& element : Items)
        for (const auto& ion : element->Ions)
            lines += ion->WL.size();
    if (fingerprint == indexFingerprint_ && Index.Items.size() == lines && lines > 0)
        return;
    indexFingerprint_ = fingerprint;
    if (!BuildSortedIndex(Items, spectrumType, lines, Index)) {
        Index.Clear();
        Index.Items.reserve(lines);
        for (const auto& element : Items) {
            for (int i = 0; i < element->IonCount(); ++i) {
                const Ion& ion = element->IonAt(i);
                const FloatVector& value = ion.Value(spectrumType);
                for (size_t k = 0; k < ion.WL.size(); ++k)
                    Index.Add({ion.WL[k], value[k], element.get(), i});
            }
        }
        Index.Sort();
    }
    for (const auto& element : Items)
        for (const auto& ion : element->Ions)
            ion->OrderByStrength(spectrumType);
}

LineIndex ElementTable::GetElements(double wl, double tolerance) const
{
    const float lo = ToSingle(wl - tolerance);
    const float hi = ToSingle(wl + tolerance);
    LineIndex result;
    // The index is in ascending wavelength: start at the first line not below lo.
    auto it = std::partition_point(Index.Items.begin(), Index.Items.end(),
                                   [lo](const IndexedLine& item) { return item.WL < lo; });
    for (; it != Index.Items.end() && it->WL <= hi; ++it) {
        const Element* element = it->Owner;
        if (element && element->Enabled() && it->IonIndex >= 0 && it->IonIndex < element->IonCount() &&
            element->IonAt(it->IonIndex).Checked)
            result.Add(*it);
    }
    return result;
}

}  // namespace orvessa
