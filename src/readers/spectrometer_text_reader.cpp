/*
 * Reads a spectrometer's text file through the shared delimited-column reader, with the character
 * set and comma split of kColumns.
 */
#include "readers/spectrometer_text_reader.h"

#include "readers/text_fields.h"

namespace orvessa {

namespace {
constexpr DelimitedColumns kColumns{CharSet(" +,-.0123456789Ee"), CharSet(","), false};
}  // namespace

void SpectrometerTextReader::Read(const SpectrumSource& source, Acquisition& into, const ReadContext&) const
{
    ReadDelimitedColumns(source, into, kColumns);
}

}  // namespace orvessa
