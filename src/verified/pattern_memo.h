#pragma once
// The line patterns of the ions, kept from one spectrum to the next on the same lines: the points of
// a map, or a batch of files from one instrument, ask for the same patterns again and again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace orvessa {

class Ion;

// A line of an element's pattern: where it is and its part of the ion's strongest line.
struct PatternLine {
    double WL;
    double Part;
};

class PatternMemo {
public:
    // The ion, the offset, the data range's ends, the least part, the most lines, the line width,
    // the poorest accuracy grade and the measure: everything a pattern is drawn from besides the lines.
    using Key = std::tuple<const Ion*, double, double, double, double, std::size_t, double, double, int>;

    // Called before each spectrum: forgets every pattern when the lines (by the line index's
    // fingerprint) are not those of the patterns kept, or when there are many (offsets differ from
    // spectrum to spectrum). What Find and Keep return stays valid until the next call.
    void UseLines(std::uint64_t fingerprint);
    // The pattern kept for `key`, or null.
    const std::vector<PatternLine>* Find(const Key& key) const;
    const std::vector<PatternLine>& Keep(const Key& key, std::vector<PatternLine> pattern);

private:
    std::uint64_t fingerprint_ = 0;
    std::map<Key, std::vector<PatternLine>> patterns_;
};

}  // namespace orvessa
