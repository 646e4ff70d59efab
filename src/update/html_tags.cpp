/*
 * Splits HTML into its tags in one forward scan. ScanTags finds each "<" that starts a tag, TagEnd
 * finds where that tag closes, and the scan resumes just after it, so text between tags is
 * skipped.
 */
#include "update/html_tags.h"

#include <cctype>

namespace orvessa {

namespace {

bool StartsTag(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == '!' || c == '?';
}

// The position just past the ">" that closes the tag opened at start, or npos.
size_t TagEnd(const std::string& html, size_t start)
{
    // A comment ends only at "-->", so a ">" inside it, as in <!-- a > b -->, does not close it.
    if (html.compare(start, 4, "<!--") == 0) {
        const size_t close = html.find("-->", start + 4);
        return close == std::string::npos ? close : close + 3;
    }
    char quote = 0;
    for (size_t i = start + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens an attribute value ("=" before it) quotes.
            size_t j = i;
            // Blanks between "=" and the quote are skipped. In <a title = ">"> the quote still
            // opens a value, while the apostrophe of <p don't> does not.
            while (j > start && std::isspace(static_cast<unsigned char>(html[j - 1])))
                --j;
            if (j > start && html[j - 1] == '=')
                quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

}  // namespace

std::vector<std::string> ScanTags(const std::string& html)
{
    std::vector<std::string> tags;
    size_t pos = 0;
    while (tags.size() < kMostTags && (pos = html.find('<', pos)) != std::string::npos) {
        if (pos + 1 >= html.size() || !StartsTag(html[pos + 1])) {
            ++pos;
            continue;
        }
        const size_t end = TagEnd(html, pos);
        // An unclosed tag ends the scan and is dropped; the tags found before it are kept.
        if (end == std::string::npos)
            break;
        tags.push_back(html.substr(pos, end - pos));
        pos = end;
    }
    return tags;
}

}  // namespace orvessa
