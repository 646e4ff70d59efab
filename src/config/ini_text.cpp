/*
 * Keeps the settings text as a list of lines and edits them in place, so comments, other sections,
 * a leading UTF-8 byte order mark and the line-end style survive a rewrite. The constructor splits
 * the text into lines, and IndexSections maps each lowercased section name to its first header
 * line. FindSection jumps to that line through the index and scans to the next header to bound the
 * section; reads and edits all go through it. Every change that adds or removes lines rebuilds the
 * index, because the index stores line numbers. Text joins the lines again with the detected line
 * end.
 */
#include "config/ini_text.h"

#include <algorithm>

namespace orvessa {

namespace {

constexpr const char* kBlanks = " \t";
constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(kBlanks);
    // A string of only blanks trims to empty.
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// Letter case is ignored for ASCII letters; other bytes (UTF-8 names) must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    // Passing both ranges makes names of different lengths unequal. Only A to Z are folded.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// "[name]" with optional blanks around the line and the name.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Text after ']' is ignored, so "[ Main ] x" names "Main", and "[]" gives an empty name.
    return Trim(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view Key;
    std::string_view Value;
};

// "key=value"; blanks around key and value are not part of them. Comments (";" or "#" first)
// and lines without a key are no key lines.
std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    // A line starting with '[' but lacking ']' is neither a header nor a key line.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' || trimmed.front() == '[')
        return std::nullopt;
    const size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // Only the first '=' splits the line, so "a = b = c" gives key "a" and value "b = c".
    const std::string_view key = Trim(trimmed.substr(0, eq));
    if (key.empty())
        return std::nullopt;
    return KeyLine{key, Trim(trimmed.substr(eq + 1))};
}

}  // namespace

IniText::IniText(const std::string& text)
{
    std::string_view rest = text;
    if (rest.starts_with(kUtf8Bom)) {
        bom_ = kUtf8Bom;
        rest.remove_prefix(bom_.size());
    }
    const size_t firstBreak = rest.find('\n');
    // Only the first line break decides the line-end style that every rewritten line gets.
    if (firstBreak != std::string_view::npos && firstBreak > 0 && rest[firstBreak - 1] == '\r')
        eol_ = "\r\n";
    while (!rest.empty()) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // The CR is stripped from each line, so lines with mixed line ends still parse.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines_.emplace_back(line);
        // The loop stops when nothing is left, so a final line break adds no empty last line.
        // Because Text writes a line end after every line, a file without a final line break gains
        // one when it is rewritten.
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }
    IndexSections();
}

std::string IniText::NameKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void IniText::IndexSections()
{
    firstSection_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (const auto name = SectionName(lines_[i]))
            firstSection_.emplace(NameKey(*name), i);  // the first of equal names stays
}

std::optional<IniText::Range> IniText::FindSection(const std::string& section, size_t from) const
{
    // Only a search from the start uses the index; EraseSection passes a later start to find
    // repeated sections by scanning.
    if (from == 0) {
        // A large file holds many sections: the index finds the first one at once.
        const auto it = firstSection_.find(NameKey(section));
        if (it == firstSection_.end())
            return std::nullopt;
        from = it->second;
    }
    for (size_t i = from; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (!name || !SameName(*name, section))
            continue;
        size_t end = i + 1;
        // A section ends at the next header or at the end of the text.
        while (end < lines_.size() && !SectionName(lines_[end]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

bool IniText::HasSection(const std::string& section) const
{
    return FindSection(section).has_value();
}

std::optional<std::string> IniText::Value(const std::string& section, const std::string& key) const
{
    // With repeated sections, only the first one of that name is read.
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    for (size_t i = range->Header + 1; i < range->End; ++i) {
        const auto kv = ParseKeyLine(lines_[i]);
        // The first matching key wins; later duplicates are ignored.
        if (kv && SameName(kv->Key, key))
            return std::string(kv->Value);
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniText::SectionValues(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    const auto range = FindSection(section);
    if (!range)
        return values;
    for (size_t i = range->Header + 1; i < range->End; ++i) {
        const auto kv = ParseKeyLine(lines_[i]);
        if (!kv)
            continue;
        // Keeps only the first occurrence of a key, matching what Value returns.
        const bool seen =
            std::any_of(values.begin(), values.end(), [&](const auto& v) { return SameName(v.first, kv->Key); });
        if (!seen)
            values.emplace_back(std::string(kv->Key), std::string(kv->Value));
    }
    return values;
}

void IniText::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = key + "=" + value;
    const auto range = FindSection(section);
    if (!range) {
        // Adds a blank line to separate the new section from a non-blank last line.
        if (!lines_.empty() && !Trim(lines_.back()).empty())
            lines_.emplace_back();
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
        IndexSections();
        return;
    }
    size_t insertAt = range->Header + 1;
    for (size_t i = range->Header + 1; i < range->End; ++i) {
        const auto kv = ParseKeyLine(lines_[i]);
        if (!kv)
            continue;
        if (SameName(kv->Key, key)) {
            // The line count is unchanged, so the index needs no rebuild.
            lines_[i] = line;
            return;
        }
        // The new key goes after the section's last key line, so trailing blank lines and comments
        // stay after it. For "[A]", "x=1", "", ";c", it is inserted right after "x=1".
        insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    IndexSections();
}

bool IniText::EraseSection(const std::string& section)
{
    bool erased = false;
    size_t from = 0;
    while (const auto range = FindSection(section, from)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->Header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->End));
        // The lines after the erased range have moved up to Header, so the search resumes there.
        // The index is rebuilt before the loop condition calls FindSection again.
        from = range->Header;
        erased = true;
        IndexSections();
    }
    return erased;
}

std::string IniText::Text() const
{
    std::string text = bom_;
    for (const std::string& line : lines_) {
        text += line;
        text += eol_;
    }
    return text;
}

}  // namespace orvessa
