#include "base/input_file.h"
#include "base/errors.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

TEST(InputFile, OneBufferReadsFileAfterFileWithNothingLeftOver)
{
    TempDir dir;
    WriteFile(dir / "long.db", std::string(70'000, 'x') + "end");
    WriteFile(dir / "short.db", std::string("ab\0c", 4));
    WriteFile(dir / "empty.db", "");
    std::string buffer;
    ReadInputFileInto((dir / "long.db").string(), buffer);
    EXPECT_EQ(buffer.size(), 70'003u);
    ReadInputFileInto((dir / "short.db").string(), buffer);
    EXPECT_EQ(buffer, std::string("ab\0c", 4));
    EXPECT_THROW(ReadInputFileInto((dir / "long.db").string(), buffer, 100), FileError);
    EXPECT_THROW(ReadInputFileInto((dir / "missing.db").string(), buffer), FileError);
    ReadInputFileInto((dir / "empty.db").string(), buffer);
    EXPECT_EQ(buffer, "");
}

}  // namespace orvessa
