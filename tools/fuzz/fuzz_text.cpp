// libFuzzer target for the text loaders without a format of their own: the spectrometer text file
// of a pair and plain two-column text, after the decoding of any bytes.
#include "readers/spectrometer_text_reader.h"
#include "readers/two_column_text_reader.h"
#include "text_reader_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvessa::fuzz::ParseText(orvessa::SpectrometerTextReader(), data, size);
    orvessa::fuzz::ParseText(orvessa::TwoColumnTextReader(), data, size);
    return 0;
}
