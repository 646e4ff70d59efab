// libFuzzer target for the Andor ASCII export reader.
#include "readers/andor_ascii_reader.h"
#include "text_reader_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvessa::fuzz::ParseText(orvessa::AndorAsciiReader(), data, size);
    return 0;
}
