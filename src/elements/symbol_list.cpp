/*
 * SplitSymbols cuts a comma-separated list into items, trims blanks and tabs from each, and drops
 * items left empty; JoinSymbols puts a comma only between items.
 */
#include "elements/symbol_list.h"

namespace orvessa {

std::vector<std::string> SplitSymbols(const std::string& list)
{
    std::vector<std::string> symbols;
    size_t start = 0;
    // The <= lets the text after the last comma form an item too. Example: "Fe, ,Ni" gives Fe and
    // Ni, because the blank middle item is dropped.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = list.substr(start, comma - start);
        const size_t first = item.find_first_not_of(" \t");
        if (first != std::string::npos)
            symbols.push_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
        start = comma + 1;
    }
    return symbols;
}

std::string JoinSymbols(const std::vector<std::string>& symbols)
{
    std::string text;
    for (const std::string& s : symbols)
        text += (text.empty() ? "" : ",") + s;
    return text;
}

}  // namespace orvessa
