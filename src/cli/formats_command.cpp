/*
 * Builds the formats table by walking SpectrumFormats() once. Each format becomes either an HTML
 * table row with escaped text, or a plain-text entry of title and patterns followed by two
 * indented lines.
 */
#include "cli/formats_command.h"

#include "readers/spectrum_formats.h"

#include <sstream>

namespace orvessa {

namespace {

// Escapes only &, < and >, which is enough for text inside a table cell. For example, "a<b"
// becomes "a&lt;b".
std::string Escaped(const char* text)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += *c;
        }
    }
    return out;
}

}  // namespace

std::string FormatsText(bool html)
{
    std::ostringstream out;
    for (const SpectrumFormat& f : SpectrumFormats()) {
        if (html)
            out << "<tr><td>" << Escaped(f.Title) << "</td><td>" << Escaped(f.NamedBy) << "</td><td>"
                << Escaped(f.Reads) << "</td></tr>\n";
        else
            out << f.Title << " (" << f.Patterns << ")\n  opened for: " << f.NamedBy << "\n  reads: " << f.Reads
                << "\n";
    }
    return out.str();
}

}  // namespace orvessa
