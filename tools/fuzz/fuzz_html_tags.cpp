// libFuzzer target for the HTML tag scanner: any bytes as a page. Every tag it gives is a piece of
// the page in page order, from "<" to ">", and there are never more than kMostTags of them.
#include "update/html_tags.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string page(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> tags = orvessa::ScanTags(page);
    if (tags.size() > orvessa::kMostTags)
        std::abort();
    size_t from = 0;
    for (const std::string& tag : tags) {
        if (tag.size() < 2 || tag.front() != '<' || tag.back() != '>')
            std::abort();
        const size_t at = page.find(tag, from);
        if (at == std::string::npos)
            std::abort();
        from = at + tag.size();
    }
    return 0;
}
