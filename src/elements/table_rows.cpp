/*
 * Parses embedded table text into rows of string fields. The first line is dropped as a header, a
 * trailing CR is stripped, and empty lines are skipped.
 */
#include "elements/embedded_tables.h"

namespace orvessa {

std::vector<std::vector<std::string>> TableRows(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        if (line.empty())
            continue;
        // Each comma or space starts a new field, so adjacent separators give empty fields.
        // Example: "a, b" gives a, "" and b.
        std::vector<std::string>& fields = rows.emplace_back(1);
        for (char c : line) {
            if (c == ',' || c == ' ')
                fields.emplace_back();
            else
                fields.back() += c;
        }
    }
    return rows;
}

}  // namespace orvessa
