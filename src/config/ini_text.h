#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvessa {

// The text of one settings file, parsed into lines and edited in place. Lines that are neither
// section nor key lines (comments, blank lines, anything else) pass through unchanged. Lines
// before the first section belong to no section. When a section or key occurs twice, the first
// occurrence counts, as in the platform's INI reader.
class IniText {
public:
    explicit IniText(const std::string& text);

    bool HasSection(const std::string& section) const;
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    // Every key of the section once, with its first value, in file order.
    std::vector<std::pair<std::string, std::string>> SectionValues(const std::string& section) const;

    // Replaces the key's line, or adds it after the section's last key, or adds the section at the end.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    // Removes every section of that name with all its lines; false when there was none.
    bool EraseSection(const std::string& section);

    // The file text: the original byte order mark and line-end style, a line end after every line.
    std::string Text() const;

private:
    struct Range {
        size_t Header;  // index of the section line
        size_t End;     // index of the next section line, or the line count
    };
    std::optional<Range> FindSection(const std::string& section, size_t from = 0) const;
    // Section names in ASCII lower case, as they are matched.
    static std::string NameKey(std::string_view name);
    // Rebuilds firstSection_ after the lines changed.
    void IndexSections();

    std::vector<std::string> lines_;
    std::unordered_map<std::string, size_t> firstSection_;  // line of each name's first section
    std::string bom_;
    std::string eol_ = "\n";
};

}  // namespace orvessa
