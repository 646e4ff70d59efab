#include "verified/pattern_memo.h"

namespace orvessa {

namespace {

// Offsets differ from spectrum to spectrum: beyond this many patterns the memo starts again.
constexpr std::size_t kMostPatterns = 20000;

}  // namespace

void PatternMemo::UseLines(std::uint64_t fingerprint)
{
    if (fingerprint != fingerprint_ || patterns_.size() >= kMostPatterns)
        patterns_.clear();
    fingerprint_ = fingerprint;
}

const std::vector<PatternLine>* PatternMemo::Find(const Key& key) const
{
    const auto it = patterns_.find(key);
    return it == patterns_.end() ? nullptr : &it->second;
}

const std::vector<PatternLine>& PatternMemo::Keep(const Key& key, std::vector<PatternLine> pattern)
{
    return patterns_.insert_or_assign(key, std::move(pattern)).first->second;
}

}  // namespace orvessa
