/*
 * Tests the file-name helpers. PartnerFileName swaps a spectrometer_1 name for its spectrometer_2
 * twin and back, and gives an empty name when no key is found. IsSingleFile is true exactly when
 * that partner is empty. TrimField removes blanks and control characters from both ends while
 * keeping inner spaces.
 */
#include "readers/spectrometer_pair.h"
#include "readers/text_fields.h"

#include <gtest/gtest.h>

namespace orvessa {

TEST(ReadersFileNames, PartnerOfASpectrometerFile)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/d/a_spectrometer_1.txt", "/d/a_spectrometer_2.txt"},
        {"/d/a_spectrometer_2.txt", "/d/a_spectrometer_1.txt"},
        // Every occurrence, in any letter case, becomes the lower-case key.
        {"C:\\x\\Spectrometer_1\\s_SPECTROMETER_1.txt", "C:\\x\\spectrometer_2\\s_spectrometer_2.txt"},
        {"/d/Spectrometer_2/b_spectrometer_2.csv", "/d/spectrometer_1/b_spectrometer_1.csv"},
        // With both keys the first one wins.
        {"/d/spectrometer_2/a_spectrometer_1.txt", "/d/spectrometer_2/a_spectrometer_2.txt"},
        {"/d/spectrometer_3.txt", ""},
        {"", ""},
    };
    // When both keys appear, only the spectrometer_1 occurrences are swapped, and a spectrometer_2
    // directory is left as it was.
    for (const auto& [name, partner] : cases) {
        EXPECT_EQ(PartnerFileName(name), partner) << name;
        EXPECT_EQ(IsSingleFile(name), partner.empty()) << name;
    }
}

TEST(ReadersFileNames, FieldsAreTrimmedOfBlanksAndControlCharacters)
{
    // Control characters at both ends are removed like blanks, and a field of only line breaks
    // becomes empty.
    for (const auto& [field, trimmed] : std::vector<std::pair<std::string, std::string>>{
             {"  250.5\t", "250.5"}, {"\r\n", ""}, {"", ""}, {"a b", "a b"}, {"\x01x\x1F", "x"}})
        EXPECT_EQ(TrimField(field), trimmed);
}

}  // namespace orvessa
