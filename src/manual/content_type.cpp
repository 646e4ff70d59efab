/*
 * Maps a file name to the Content-Type the manual server sends, by a fixed table of extensions
 * searched in order.
 */
#include "manual/content_type.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace orvessa {

std::string MimeTypeOf(const std::string& fileName)
{
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "application/javascript; charset=utf-8"},
        {".mjs", "application/javascript; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".map", "application/json; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".xml", "application/xml; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // extension() takes only the part from the last dot, dot included: "app.min.JS" gives ".JS",
    // lowered to ".js". A name without a dot, or a dot file such as ".profile", gives an empty
    // extension and so the fallback type.
    std::string ext = std::filesystem::path(fileName).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [extension, type] : kTypes)
        if (ext == extension)
            return type;
    return "application/octet-stream";
}

}  // namespace orvessa
