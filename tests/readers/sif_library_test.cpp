// The SIF library calls: statuses, sections, the pixel calibration of binned and split
// read-outs, and the per-thread current file.
#include "readers/sif/atsif.h"
#include "sif_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orvessa;
using namespace orvessa::synth;

namespace {

// Hands the bytes to ATSIF_ReadFromByteArray as the current file and returns its status; the
// length is narrowed to AT_U32, so inputs must stay under 4 GiB.
AT_U32 Load(const std::string& bytes)
{
    return ATSIF_ReadFromByteArray(reinterpret_cast<const AT_U8*>(bytes.data()), static_cast<AT_U32>(bytes.size()));
}

// On success the value comes back as text. On failure it comes back as "status N", so a test can
// compare a failure as a plain string, as in "status 22004" below.
std::string Property(const char* name, ATSIF_DataSource source = ATSIF_Signal)
{
    char value[260] = {};
    const AT_U32 status = ATSIF_GetPropertyValue(source, name, value, sizeof value);
    return status == ATSIF_SUCCESS ? value : "status " + std::to_string(status);
}

// Pixel numbers passed to the library are 1-based, so pixel p lands at values[p - 1]. A size of
// zero gives an empty vector and makes no calibration call.
std::vector<double> Calibration(ATSIF_CalibrationAxis axis)
{
    AT_U32 size = 0;
    EXPECT_EQ(ATSIF_GetFrameSize(ATSIF_Signal, &size), ATSIF_SUCCESS);
    std::vector<double> values(size);
    for (AT_U32 p = 1; p <= size; ++p)
        EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, axis, static_cast<AT_32>(p), &values[p - 1]), ATSIF_SUCCESS);
    return values;
}

// The buffer is sized from the frame size the library reports, so GetFrame receives exactly the
// length it expects.
std::vector<float> Frame(AT_U32 index)
{
    AT_U32 size = 0;
    ATSIF_GetFrameSize(ATSIF_Signal, &size);
    std::vector<float> data(size);
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, index, data.data(), size), ATSIF_SUCCESS);
    return data;
}

// Builds the pixels that the writer put into frame f, in stored order, as the expected result of
// reading that frame back.
std::vector<float> ExpectedFrame(const SifLayout& layout, int f)
{
    std::vector<float> v;
    for (int i = 0; i < SifFrameSize(layout); ++i)
        v.push_back(SifPixel(f, i));
    return v;
}

}  // namespace

TEST(SifLibrary, CallsWithoutACurrentFileOrWithWrongArgumentsFail)
{
    // Closing first means no current file is left over from an earlier test on this thread, so
    // every call below has nothing loaded.
    ATSIF_CloseFile();
    AT_U32 n = 0;
    double x = 0;
    float buffer[4];
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Signal, &n), ATSIF_NO_SIF_LOADED);
    EXPECT_EQ(ATSIF_GetFrameSize(ATSIF_Signal, &n), ATSIF_NO_SIF_LOADED);
    EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibX, 1, &x), ATSIF_NO_SIF_LOADED);
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, 0, buffer, 4), ATSIF_NO_SIF_LOADED);
    EXPECT_EQ(Property("Version"), "status 22004");
    EXPECT_EQ(ATSIF_ReadFromFile(nullptr), ATSIF_P1INVALID);
    EXPECT_EQ(ATSIF_SetFileAccessMode(static_cast<ATSIF_ReadMode>(7)), ATSIF_P1INVALID);

    ASSERT_EQ(ATSIF_ReadFromFile(SharedSifFile("sifparser_raman1.sif").c_str()), ATSIF_SUCCESS);
    // Data sources below the first and past the last enumerator are both rejected as a bad first
    // argument.
    EXPECT_EQ(ATSIF_GetNumberFrames(static_cast<ATSIF_DataSource>(0x40000005), &n), ATSIF_P1INVALID);
    EXPECT_EQ(ATSIF_GetNumberFrames(static_cast<ATSIF_DataSource>(0), &n), ATSIF_P1INVALID);
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Signal, nullptr), ATSIF_P2INVALID);
    EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibZ, 1, &x), ATSIF_P2INVALID);
    // Pixel numbers run from 1 to the frame size: 0 and 1025 are both outside 1..1024 for this
    // one-frame, 1024-pixel sample.
    EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibX, 0, &x), ATSIF_P3INVALID);
    EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibX, 1025, &x), ATSIF_P3INVALID);
    EXPECT_EQ(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibX, 1024, nullptr), ATSIF_P4INVALID);
    std::vector<float> frame(1024);
    // The only valid frame index is 0, because the sample holds a single frame.
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, 1, frame.data(), 1024), ATSIF_P2INVALID);
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, 0, nullptr, 1024), ATSIF_P3INVALID);
    // A buffer one float shorter than the frame is refused, not partly filled.
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, 0, frame.data(), 1023), ATSIF_P4INVALID);
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, 0, frame.data(), 1024), ATSIF_SUCCESS);

    // A failed read leaves no current file behind, not the previous one.
    EXPECT_EQ(ATSIF_ReadFromFile(SharedSifFile("no-such-file.sif").c_str()), ATSIF_FILE_NOT_FOUND);
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Signal, &n), ATSIF_NO_SIF_LOADED);
}

TEST(SifLibrary, FurtherSectionsAfterTheSignal)
{
    // A background-corrected spectrum carries its background as a second section.
    ASSERT_EQ(ATSIF_ReadFromFile(SharedSifFile("sifparser_cli-0.sif").c_str()), ATSIF_SUCCESS);
    AT_U32 frames = 0, size = 0;
    // The background section answers with its own frame count and size, independent of the
    // signal's.
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Background, &frames), ATSIF_SUCCESS);
    EXPECT_EQ(ATSIF_GetFrameSize(ATSIF_Background, &size), ATSIF_SUCCESS);
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(size, 1024u);
    EXPECT_EQ(Property("DataType"), "Counts (Bg corrected per second)");
    EXPECT_EQ(Property("DataType", ATSIF_Background), "Counts");
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Reference, &frames), ATSIF_DATA_NOT_PRESENT);
    std::vector<float> background(1024);
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Background, 0, background.data(), 1024), ATSIF_SUCCESS);
    // Proves the background is its own data and not a second view of the signal frame.
    EXPECT_NE(background, Frame(0));

    // The step-and-glue sample keeps its live image in the fourth place.
    ASSERT_EQ(ATSIF_ReadFromFile(SharedSifFile("sifparser_step_and_glue.sif").c_str()), ATSIF_SUCCESS);
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Live, &frames), ATSIF_SUCCESS);
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Background, &frames), ATSIF_DATA_NOT_PRESENT);
}

TEST(SifLibrary, HeaderOnlyReadsNeedNoPixels)
{
    // In this mode only the header is parsed, so a file whose pixels are cut short still opens.
    ASSERT_EQ(ATSIF_SetFileAccessMode(ATSIF_ReadHeaderOnly), ATSIF_SUCCESS);
    const AT_U32 status = ATSIF_ReadFromFile(SharedSifFile("sifparser_corrupt_c0rrupt.sif").c_str());
    // The mode is restored before the status is asserted, so a failed assertion does not leave
    // header-only reading on for the tests that follow.
    ATSIF_SetFileAccessMode(ATSIF_ReadAll);
    ASSERT_EQ(status, ATSIF_SUCCESS);
    AT_U32 frames = 0;
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Signal, &frames), ATSIF_SUCCESS);
    // The count is the header's promise of 4 frames, even though the file does not hold them all.
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(Property("UserText"), "Image 1 to 4 in series of 4.");
    std::vector<float> frame(512 * 512);
    // No pixels were read, so frame data is reported as not present.
    EXPECT_EQ(ATSIF_GetFrame(ATSIF_Signal, 0, frame.data(), 512 * 512), ATSIF_DATA_NOT_PRESENT);
}

// Two sub-images, the first binned 2 x 1: the x calibration runs on the absolute detector
// column of every stored pixel (left + column x horizontal bin), the y one on the absolute row.
TEST(SifLibrary, CalibrationFollowsSubImagesAndBinning)
{
    SifLayout layout;
    // The coefficients "0 1 0 0" make x equal to the column number, so the values below show the
    // columns directly.
    layout.XPolynomial = "0 1 0 0";
    layout.SubImages = {{101, 2, 110, 1, 1, 2}, {201, 7, 204, 5, 3, 1}};
    ASSERT_EQ(Load(BuildSif(layout)), ATSIF_SUCCESS);
    // The first sub-image stores 5 columns per row; column c maps to 101 + 2c, giving 101, 103,
    // ..., 109. The second maps one to one: 201 to 204.
    EXPECT_EQ(Calibration(ATSIF_CalibX),
              (std::vector<double>{101, 103, 105, 107, 109, 101, 103, 105, 107, 109, 201, 202, 203, 204}));
    // Two rows of the first sub-image (1 and 2), then the second sub-image's single row 5.
    EXPECT_EQ(Calibration(ATSIF_CalibY), (std::vector<double>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 5, 5, 5, 5}));
    EXPECT_EQ(Frame(1), ExpectedFrame(layout, 1));

    layout.XPolynomial = "400 0.5 0.001";  // any number of terms
    layout.SubImages = {{11, 1, 13, 1, 1, 1}};
    ASSERT_EQ(Load(BuildSif(layout)), ATSIF_SUCCESS);
    // With x = 400 + 0.5c + 0.001c² on columns 11, 12 and 13: for c = 11, 5.5 + 0.121 gives
    // 405.621; the other two follow in the same way.
    EXPECT_EQ(Calibration(ATSIF_CalibX), (std::vector<double>{400 + 5.5 + 0.121, 400 + 6 + 0.144, 400 + 6.5 + 0.169}));
}

// Header variants that no single sample shows all of; each must give the same frames.
TEST(SifLibrary, HeaderVariantsReadTheSamePixels)
{
    // Each case names a variant and edits a default layout in place before it is built.
    struct Case {
        const char* what;
        void (*change)(SifLayout&);
    };
    // (Strings are assigned as std::string: GCC 12 warns wrongly about assigning short literals.)
    const std::vector<Case> cases = {
        {"as written by current software", [](SifLayout&) {}},
        {"raw bytes equal to LF and space",
         [](SifLayout& s) {
             // Pixel bytes equal to line ends and spaces must come back unchanged as pixel data.
             s.RawBytes = {'\n', ' ', '\n', 3, ' '};
         }},
        {"no marker before the pixels", [](SifLayout& s) { s.Marker.clear(); }},
        {"marker 1 and one more line per frame", [](SifLayout& s) { s.Marker = std::string("1"); }},
        {"calibration block 65539", [](SifLayout& s) { s.CalibrationVersion = std::string("65539"); }},
        {"no intensifier block", [](SifLayout& s) { s.IntensifierLine.clear(); }},
        {"XML footer",
         [](SifLayout& s) { s.Tail = std::string("0\n0\n0\n0\n<?xml version=\"1.0\" ?>\n<Signals />\n"); }},
        {"no section flags at all", [](SifLayout& s) { s.Tail.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh default layout, so no change carries over into the next
        // case.
        SifLayout layout;
        c.change(layout);
        ASSERT_EQ(Load(BuildSif(layout)), ATSIF_SUCCESS);
        AT_U32 frames = 0;
        ATSIF_GetNumberFrames(ATSIF_Signal, &frames);
        // The default layout holds two frames, and every variant must keep both readable.
        ASSERT_EQ(frames, 2u);
        EXPECT_EQ(Frame(0), ExpectedFrame(layout, 0));
        EXPECT_EQ(Frame(1), ExpectedFrame(layout, 1));
        EXPECT_EQ(Property("ModeFullName"), "Kinetic Series");
        EXPECT_EQ(Property("FileName"), "C:\\data\\synthetic run.sif");
    }

    SifLayout layout;
    layout.RawBytes = {'\n', ' ', '\n', 3, ' '};
    ASSERT_EQ(Load(BuildSif(layout)), ATSIF_SUCCESS);
    // The raw trigger value is reported even though no full name exists for it.
    EXPECT_EQ(Property("TriggerSource"), "32");
    EXPECT_EQ(Property("TriggerSourceFullName"), "status 22007");  // no such trigger mode
}

TEST(SifLibrary, UserTextKeepsOnlyItsReadableStart)
{
    SifLayout layout;
    layout.UserText = "Calibration data for frame 1 : 425.36, 0.0483309\nnext line";
    ASSERT_EQ(Load(BuildSif(layout)), ATSIF_SUCCESS);
    // The embedded newline comes back as a space.
    EXPECT_EQ(Property("UserText"), "Calibration data for frame 1 : 425.36, 0.0483309 next line");
    // Uninitialised memory after a few letters.
    layout.UserText = std::string("ab\x01\xff garbage", 12);
    // Reading stops at the first unreadable byte, \x01, so only "ab" remains.
    ASSERT_EQ(Load(BuildSif(layout)), ATSIF_SUCCESS);
    EXPECT_EQ(Property("UserText"), "ab");
}

// Counts that disagree with each other or with the bytes in the file.
TEST(SifLibrary, InconsistentHeadersAreFormatErrors)
{
    const std::string good = BuildSif(SifLayout{});
    // The unchanged file must load first, so each failure below comes only from its own replaced
    // text.
    ASSERT_EQ(Load(good), ATSIF_SUCCESS);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        // If the text is not found, replace at npos would throw std::out_of_range; this
        // expectation names the missing text before that happens.
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"wrong signature", replaced("Andor Technology", "Andor Technologx")},
        {"frame size not the sub-image size", replaced("2 1 16 8\n", "2 1 18 9\n")},
        {"total not frames times frame size", replaced("2 1 16 8\n", "2 1 17 8\n")},
        {"name longer than the file", replaced(" 1024 128 25\n", " 1024 128 99999999\n")},
        {"user text longer than the file", replaced("65538 2048\n", "65538 4294967295\n")},
        {"negative user text length", replaced("65538 2048\n", "65538 -5\n")},
        {"sub-image narrower than its bin", replaced("65538 1 128 8 1 128 1 0", "65538 1 128 8 1 128 9 0")},
        {"zero binning", replaced("65538 1 128 8 1 128 1 0", "65538 1 128 8 1 0 1 0")},
        {"right edge left of the left edge", replaced("65538 1 128 8 1 128 1 0", "65538 9 128 8 1 128 1 0")},
        {"no calibration block", replaced("65540 \x02", "65541 \x02")},
        {"coefficient not a number", replaced("400 0.5 0 0", "400 0.5 x 0")},
        {"label longer than the file", replaced("10\nWavelength", "4000000000\nWavelength")},
        {"frame count beyond 32 bits", replaced("65541 1 128 1024 1 2 ", "65541 1 128 1024 1 99999999999 ")},
        {"more frames than the file holds one of", good.substr(0, good.size() - 8 - 2 * 8 * 4 + 4)},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(Load(bytes), ATSIF_SIF_FORMAT_ERROR) << what;
}

// Command-line workers read files in parallel: each thread sees only its own current file.
TEST(SifLibrary, EachThreadHasItsOwnCurrentFile)
{
    // The main thread's current file is set before the workers start; the checks at the end show
    // they never replaced it.
    ASSERT_EQ(ATSIF_ReadFromFile(SharedSifFile("sifparser_raman1.sif").c_str()), ATSIF_SUCCESS);
    std::atomic<int> wrong{0};
    // The file name is taken by value, so each thread owns its string. Any failed read or wrong
    // frame count on any of the 20 rounds is counted.
    const auto worker = [&wrong](std::string file, AT_U32 expectedFrames) {
        for (int i = 0; i < 20; ++i) {
            AT_U32 frames = 0;
            if (ATSIF_ReadFromFile(file.c_str()) != ATSIF_SUCCESS ||
                ATSIF_GetNumberFrames(ATSIF_Signal, &frames) != ATSIF_SUCCESS || frames != expectedFrames)
                ++wrong;
        }
    };
    // The two files hold 100 and 20 frames. A thread that saw the other thread's current file
    // would get the wrong count.
    std::thread a(worker, SharedSifFile("oestoolbox_Andor_kinetic.sif"), 100);
    std::thread b(worker, SharedSifFile("sifparser_issue33_measurement.sif"), 20);
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
    AT_U32 frames = 0;
    EXPECT_EQ(ATSIF_GetNumberFrames(ATSIF_Signal, &frames), ATSIF_SUCCESS);
    // raman1's single frame is still what the main thread sees.
    EXPECT_EQ(frames, 1u);
}
