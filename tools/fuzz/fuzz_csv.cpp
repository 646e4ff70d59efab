// libFuzzer target for the CSV table reader.
#include "readers/csv_table_reader.h"
#include "text_reader_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    orvessa::fuzz::ParseText(orvessa::CsvTableReader(), data, size);
    return 0;
}
