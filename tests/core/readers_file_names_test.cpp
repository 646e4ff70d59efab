/*
 * Checks the pairing of spectrometer file names and the trimming of read fields. PartnerFileName
 * swaps the numbered key, and a name without a partner counts as a single file.
 */
#include "core/spectrum_files.h"

#include <gtest/gtest.h>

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
    // A name is single exactly when it has no partner, and that includes the empty name.
    for (const auto& [name, partner] : cases) {
        EXPECT_EQ(PartnerFileName(name), partner) << name;
        EXPECT_EQ(IsSingleFile(name), partner.empty()) << name;
    }
}

TEST(ReadersFileNames, TrimAllRemovesBlanksAndControlCharacters)
{
    // Blanks and control characters go from both ends, while the inner space of "a b" stays.
    std::vector<std::string> fields = {"  250.5\t", "\r\n", "", "a b", "\x01x\x1F"};
    TrimAll(fields);
    EXPECT_EQ(fields, (std::vector<std::string>{"250.5", "", "", "a b", "x"}));
}
