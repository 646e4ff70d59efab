/*
 * Tests whole-file reading into one reused buffer, and the message that names a file which changed
 * between opening and reading. Each ChangedWhileRead case pairs the stamp and byte count seen
 * after reading with the exact wording expected.
 */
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
    // The buffer is reused, so after the 70003-byte file it must hold exactly the four bytes of
    // the short file, including the embedded NUL.
    ReadInputFileInto((dir / "short.db").string(), buffer);
    EXPECT_EQ(buffer, std::string("ab\0c", 4));
    EXPECT_THROW(ReadInputFileInto((dir / "long.db").string(), buffer, 100), FileError);
    EXPECT_THROW(ReadInputFileInto((dir / "missing.db").string(), buffer), FileError);
    ReadInputFileInto((dir / "empty.db").string(), buffer);
    EXPECT_EQ(buffer, "");
}

// A file cut, extended or rewritten by its writer while it is read would be analysed in part.
TEST(InputFile, AFileThatChangedWhileReadIsNamedWithHowItChanged)
{
    const FileStamp opened{1000, 5};
    // The same stamp with all 1000 bytes read means no change and gives an empty string.
    EXPECT_EQ(ChangedWhileRead("a.txt", opened, opened, 1000), "");
    const struct {
        FileStamp Read;
        std::uint64_t Bytes;
        const char* How;
    } cases[] = {
        {{600, 9}, 600, "\"a.txt\" was cut short while it was read (1000 bytes when opened, 600 read)"},
        {{1000, 5}, 600, "\"a.txt\" was cut short while it was read (1000 bytes when opened, 600 read)"},
        {{1400, 9}, 1400, "\"a.txt\" grew while it was read (1000 bytes when opened, 1400 read)"},
        {{1000, 9}, 1000, "\"a.txt\" was rewritten while it was read (1000 bytes when opened, 1000 read)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangedWhileRead("a.txt", opened, c.Read, c.Bytes),
                  std::string(c.How) + "; read it again once it is complete");
}

}  // namespace orvessa
