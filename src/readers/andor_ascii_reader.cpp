/*
 * Reads an Andor ASCII export by handing the whole source to the shared delimited-column reader,
 * with this format's character sets.
 */
#include "readers/andor_ascii_reader.h"

#include "readers/text_fields.h"

namespace orvessa {

namespace {
constexpr DelimitedColumns kColumns{CharSet("\t +,-.0123456789Ee"), CharSet("\t ,"), true};
}  // namespace

void AndorAsciiReader::Read(const SpectrumSource& source, Acquisition& into, const ReadContext&) const
{
    ReadDelimitedColumns(source, into, kColumns);
}

}  // namespace orvessa
