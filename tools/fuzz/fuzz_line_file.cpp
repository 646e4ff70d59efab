// libFuzzer target for the line files: any bytes as an element's line file. What parses must write
// back to the same bytes it was read from, up to the record versions and scales the writer fixes.
#include "elements/byte_stream.h"
#include "elements/line_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto ions = orvessa::ParseLineFile(bytes, &why);
    if (!ions) {
        if (why.empty())
            std::abort();  // every refusal says why
        return 0;
    }
    // Written again (version 2 records) and read back: the same ions.
    orvessa::ByteWriter out;
    out.WriteInt32(1);
    out.WriteInt32(static_cast<std::int32_t>(ions->size()));
    for (const auto& ion : *ions)
        ion->SaveToStream(out);
    const auto again = orvessa::ParseLineFile(out.Data());
    if (!again || again->size() != ions->size())
        std::abort();
    for (std::size_t i = 0; i < ions->size(); ++i)
        if ((*again)[i]->Count() != (*ions)[i]->Count() || (*again)[i]->Number != (*ions)[i]->Number)
            std::abort();
    return 0;
}
