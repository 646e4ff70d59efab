/*
 * Tests decoding raw bytes to UTF-8 by byte-order mark or by content, splitting text into lines,
 * and reading a file together with the encoding found. Each decode case pairs input bytes with the
 * lines expected and the encoding that DecodeText reports through its out parameter. SplitLines
 * runs a text through TextLines and copies each line into a string, so that a whole result
 * compares against a vector at once. ReadTextLines must throw FileError naming the path for a
 * missing file and also for a folder.
 */
#include "base/text_file.h"
#include "base/errors.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace orvessa {

namespace {

using Lines = std::vector<std::string>;

Lines AsStrings(const TextLines& lines)
{
    Lines out;
    for (size_t i = 0; i < lines.size(); ++i)
        out.emplace_back(lines[i]);
    return out;
}

Lines SplitLines(const std::string& text)
{
    return AsStrings(TextLines(text));
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    Lines lines;
};

}  // namespace

// The byte strings are split where a hex escape ends; the layout keeps each case on its lines.
// clang-format off
TEST(ReadersTextFile, DecodesByByteOrderMarkOrContent)
{
    const std::string ae = "\xC3\xA4";  // "ä" in UTF-8
    // A mark decides UTF-8 or UTF-16 and is dropped from the text. Without a mark, valid UTF-8
    // stays as it is and invalid bytes are read as Latin-1. UTF-16 inputs give their lengths
    // explicitly because they contain NUL bytes.
    const std::vector<DecodeCase> cases = {
        {"plain ASCII", "250,1\n251,2\n", TextEncoding::Utf8, {"250,1", "251,2"}},
        {"valid UTF-8 stays", "T " + ae + "\n1,2", TextEncoding::Utf8, {"T " + ae, "1,2"}},
        {"UTF-8 mark dropped", "\xEF\xBB\xBF" "1,2\r\n", TextEncoding::Utf8Bom, {"1,2"}},
        {"UTF-16 LE", std::string("\xFF\xFE" "1\0,\0\xE4\0\r\0\n\0" "2\0", 14), TextEncoding::Utf16Le,
         {"1," + ae, "2"}},
        {"UTF-16 BE", std::string("\xFE\xFF\0" "1\0,\0\xE4\0\n\0" "2", 12), TextEncoding::Utf16Be,
         {"1," + ae, "2"}},
        {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Utf16Le,
         {"\xF0\x9F\x98\x80"}},
        {"invalid UTF-8 read as Latin-1", "Temp \xB0" "C\n\xE4", TextEncoding::Latin1,
         {"Temp \xC2\xB0" "C", ae}},
    };
    for (const DecodeCase& c : cases) {
        TextEncoding e{};
        EXPECT_EQ(SplitLines(DecodeText(c.bytes, &e)), c.lines) << c.name;
        EXPECT_EQ(e, c.encoding) << c.name;
    }
}

TEST(ReadersTextFile, BrokenSequencesBecomeReplacementCharacters)
{
    // An unpaired surrogate and a stray last byte in UTF-16; an invalid byte after a UTF-8 mark.
    EXPECT_EQ(DecodeText(std::string("\xFF\xFE\x00\xD8" "A\0" "B", 7)), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF" "a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

// clang-format on

TEST(ReadersTextFile, LinesEndAtCrLfOrCrLf)
{
    // A CR right before LF ends one line, and a lone CR ends one too. A final line ending adds no
    // empty line, so an empty text has no lines while a single LF gives one empty line.
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\nb\nc\r", {"a", "b", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},  // CR CR LF, as some exports end their footer lines
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitLines(text), lines) << testing::PrintToString(text);
}

TEST(ReadersTextFile, ReadsAFileAndNamesAMissingOne)
{
    TempDir dir;
    // A UTF-16 LE file with a mark and a lone CR between two digits. Its 8 bytes are counted
    // explicitly because of the NUL bytes.
    WriteFile(dir / "s.txt", std::string("\xFF\xFE"
                                         "1\0\r\0"
                                         "2\0",
                                         8));
    TextEncoding e{};
    EXPECT_EQ(AsStrings(ReadTextLines((dir / "s.txt").string(), &e)), (Lines{"1", "2"}));
    EXPECT_EQ(e, TextEncoding::Utf16Le);

    const std::string missing = (dir / "missing.txt").string();
    try {
        ReadTextLines(missing);
        FAIL() << "no error for a missing file";
    } catch (const FileError& err) {
        // The message must contain the full path of the missing file.
        EXPECT_NE(std::string(err.what()).find(missing), std::string::npos) << err.what();
    }
    EXPECT_THROW(ReadTextLines(dir.path().string()), FileError);  // a folder is no text file
}

}  // namespace orvessa
