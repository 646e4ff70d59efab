/*
 * Provides the SIF library's C-style calls on top of the project's own SIF parser. Each thread
 * keeps its own read mode, current parsed file and last failure text. A read call parses a file
 * into that state. The query calls then find a section through FindSection and answer from it,
 * reporting every outcome as a status code.
 */
#include "readers/sif/atsif.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "readers/sif/sif_file.h"
#include "readers/sif/sif_properties.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

// The library's calls keep the vendor's global names; the parser behind them is the project's own.
namespace sif = orvessa::sif;

namespace {

// Mode applies to the next read; File is empty when nothing is loaded or the last read failed.
struct LibraryState {
    ATSIF_ReadMode Mode = ATSIF_ReadAll;
    std::unique_ptr<sif::SifFile> File;
    std::string Failure;  // why the last read or frame call failed
};

// Each thread has its own current file.
thread_local LibraryState state;

// The section a call asks for, or the status that says why there is none.
AT_U32 FindSection(ATSIF_DataSource source, const sif::Section*& section)
{
    if (!state.File)
        return ATSIF_NO_SIF_LOADED;
    // Sources count up from ATSIF_Signal, so ATSIF_Background is index 2; anything outside the
    // file's sections is an invalid first argument.
    const auto index = static_cast<std::int64_t>(source) - ATSIF_Signal;
    if (index < 0 || index >= static_cast<std::int64_t>(state.File->Sections.size()))
        return ATSIF_P1INVALID;
    const auto& s = state.File->Sections[static_cast<std::size_t>(index)];
    if (!s)
        return ATSIF_DATA_NOT_PRESENT;
    section = &*s;
    return ATSIF_SUCCESS;
}

// The current file is dropped first and the new one installed only after a successful parse, so a
// failed load leaves none; ParseSif writes its reason into state.Failure.
AT_U32 Load(std::string bytes)
{
    state.File.reset();
    auto file = std::make_unique<sif::SifFile>();
    if (!sif::ParseSif(std::move(bytes), state.Mode == ATSIF_ReadHeaderOnly, *file, &state.Failure))
        return ATSIF_SIF_FORMAT_ERROR;
    state.File = std::move(file);
    return ATSIF_SUCCESS;
}

// Reads the whole file in one go (regular files of a bounded size only); parsing then works on
// memory.
AT_U32 ReadWholeFile(const char* name, std::string& bytes)
{
    // A missing path is told apart from one that exists but cannot be read, giving two status
    // codes.
    if (orvessa::KindOfPath(name) == orvessa::PathKind::Missing) {
        state.Failure = "file not found";
        return ATSIF_FILE_NOT_FOUND;
    }
    try {
        bytes = orvessa::ReadInputFile(name);
    } catch (const orvessa::FileError& e) {
        state.Failure = e.what();
        return ATSIF_FILE_ACCESS_ERROR;
    }
    return ATSIF_SUCCESS;
}

}  // namespace

// No exception may leave a library call: running out of memory while reading a file is
// reported as a status like any other failure.

AT_U32 ATSIF_SetFileAccessMode(ATSIF_ReadMode mode)
{
    if (mode != ATSIF_ReadAll && mode != ATSIF_ReadHeaderOnly)
        return ATSIF_P1INVALID;
    state.Mode = mode;
    return ATSIF_SUCCESS;
}

AT_U32 ATSIF_ReadFromFile(const AT_C* fileName)
{
    // A null or empty name is refused without clearing the last failure text.
    if (!fileName || !*fileName)
        return ATSIF_P1INVALID;
    state.Failure.clear();
    try {
        state.File.reset();
        std::string bytes;
        const AT_U32 status = ReadWholeFile(fileName, bytes);
        return status == ATSIF_SUCCESS ? Load(std::move(bytes)) : status;
    } catch (...) {
        state.File.reset();
        state.Failure = "out of memory";
        return ATSIF_FILE_ACCESS_ERROR;
    }
}

AT_U32 ATSIF_ReadFromByteArray(const AT_U8* buffer, AT_U32 bufferSize)
{
    if (!buffer)
        return ATSIF_P1INVALID;
    state.Failure.clear();
    try {
        // The string copies the bytes, so the caller's buffer may be freed afterwards.
        return Load(std::string(reinterpret_cast<const char*>(buffer), bufferSize));
    } catch (...) {
        state.File.reset();
        state.Failure = "out of memory";
        return ATSIF_SIF_FORMAT_ERROR;
    }
}

AT_U32 ATSIF_CloseFile()
{
    state.File.reset();
    return ATSIF_SUCCESS;
}

// Section checks come before argument checks. The value is cut and always terminated: "1234567"
// with bufferSize 4 gives "123".
AT_U32 ATSIF_GetPropertyValue(ATSIF_DataSource source, const AT_C* propertyName, AT_C* propertyValue, AT_U32 bufferSize)
{
    const sif::Section* s = nullptr;
    if (const AT_U32 status = FindSection(source, s); status != ATSIF_SUCCESS)
        return status;
    if (!propertyName)
        return ATSIF_P2INVALID;
    if (!propertyValue)
        return ATSIF_P3INVALID;
    if (bufferSize == 0)
        return ATSIF_P4INVALID;
    try {
        std::string value;
        switch (sif::SectionProperty(*s, propertyName, value)) {
        case sif::PropertyLookup::UnknownName: return ATSIF_P2INVALID;
        case sif::PropertyLookup::NotHeld: return ATSIF_DATA_NOT_PRESENT;
        case sif::PropertyLookup::Found: break;
        }
        const std::size_t n = std::min<std::size_t>(value.size(), bufferSize - 1);
        std::memcpy(propertyValue, value.data(), n);
        propertyValue[n] = '\0';
        return ATSIF_SUCCESS;
    } catch (...) {
        return ATSIF_DATA_NOT_PRESENT;
    }
}

AT_U32 ATSIF_GetNumberFrames(ATSIF_DataSource source, AT_U32* images)
{
    const sif::Section* s = nullptr;
    if (const AT_U32 status = FindSection(source, s); status != ATSIF_SUCCESS)
        return status;
    if (!images)
        return ATSIF_P2INVALID;
    *images = s->Frames;
    return ATSIF_SUCCESS;
}

AT_U32 ATSIF_GetFrameSize(ATSIF_DataSource source, AT_U32* pixels)
{
    const sif::Section* s = nullptr;
    if (const AT_U32 status = FindSection(source, s); status != ATSIF_SUCCESS)
        return status;
    if (!pixels)
        return ATSIF_P2INVALID;
    *pixels = s->FrameSize;
    return ATSIF_SUCCESS;
}

// X: the x polynomial at the pixel's absolute, 1-based detector column (left edge of its
// sub-image plus its stored column times the horizontal binning); without a calibration the
// polynomial is "0 1 0 0" and gives the column itself. Y: the y polynomial at the absolute row.
AT_U32 ATSIF_GetPixelCalibration(ATSIF_DataSource source, ATSIF_CalibrationAxis axis, AT_32 pixel, double* calibValue)
{
    const sif::Section* s = nullptr;
    if (const AT_U32 status = FindSection(source, s); status != ATSIF_SUCCESS)
        return status;
    if (axis != ATSIF_CalibX && axis != ATSIF_CalibY)
        return ATSIF_P2INVALID;
    if (pixel < 1 || static_cast<AT_U32>(pixel) > s->FrameSize)
        return ATSIF_P3INVALID;
    if (!calibValue)
        return ATSIF_P4INVALID;
    // With Start 0, Width 100, Left 1 and HBin 2, pixel 5 has offset 4 and column 1 + 4 x 2 = 9;
    // its row is Bottom + (4 / 100) x VBin = Bottom.
    const std::uint64_t index = static_cast<std::uint64_t>(pixel) - 1;
    const sif::SubImage& sub = s->SubImageOf(index);
    const std::uint64_t inSub = index - sub.Start;
    const auto width = static_cast<std::uint64_t>(sub.Width);
    if (axis == ATSIF_CalibX) {
        const double column = static_cast<double>(sub.Left) + static_cast<double>(inSub % width) * sub.HBin;
        *calibValue = sif::EvaluatePolynomial(s->XPolynomial, column);
    } else {
        const double row = static_cast<double>(sub.Bottom) + static_cast<double>(inSub / width) * sub.VBin;
        *calibValue = sif::EvaluatePolynomial(s->YPolynomial, row);
    }
    return ATSIF_SUCCESS;
}

AT_U32 ATSIF_GetFrame(ATSIF_DataSource source, AT_U32 index, float* data, AT_U32 bufferSize)
{
    const sif::Section* s = nullptr;
    if (const AT_U32 status = FindSection(source, s); status != ATSIF_SUCCESS)
        return status;
    if (index >= s->Frames)
        return ATSIF_P2INVALID;
    if (!data)
        return ATSIF_P3INVALID;
    if (bufferSize < s->FrameSize)
        return ATSIF_P4INVALID;
    // A header-only read has frame counts but no pixels.
    if (state.File->HeaderOnly) {
        state.Failure = "the file was read without its pixel data";
        return ATSIF_DATA_NOT_PRESENT;
    }
    // A truncated file keeps its declared frame count; only frames before CompleteFrames are
    // whole.
    if (index >= s->CompleteFrames) {
        state.Failure = "cut inside frame #" + std::to_string(s->CompleteFrames) + " of " + std::to_string(s->Frames);
        return ATSIF_DATA_NOT_PRESENT;
    }
    state.Failure.clear();
    const std::size_t count = s->FrameSize;
    // Frames follow one another from DataOffset as 4-byte floats: frame 2 of 1024 pixels starts
    // 8192 bytes in.
    const char* src = state.File->Bytes.data() + s->DataOffset + index * count * sizeof(float);
    std::memcpy(data, src, count * sizeof(float));
    // Compiled only for big-endian hosts; elsewhere the copied bytes are used as they are.
    if constexpr (std::endian::native == std::endian::big) {
        // The file's floats are little-endian.
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, data + i, sizeof bits);
            bits = __builtin_bswap32(bits);
            std::memcpy(data + i, &bits, sizeof bits);
        }
    }
    return ATSIF_SUCCESS;
}

std::string orvessa::sif::LastFailureReason()
{
    return state.Failure;
}

// The parser's 0-based pixel becomes 1-based, so 0 can mean no turn: index 511 gives 512.
AT_U32 orvessa::sif::SignalCalibrationTurnsAt()
{
    const sif::Section* s = nullptr;
    if (FindSection(ATSIF_Signal, s) != ATSIF_SUCCESS)
        return 0;
    const std::optional<std::uint64_t> pixel = sif::XCalibrationTurnsAt(*s);
    return pixel ? static_cast<AT_U32>(*pixel + 1) : 0;
}
