#pragma once
// Reader of Andor SIF files behind the calls, argument types and status codes of the camera
// maker's SIF library, so that code written against that library runs unchanged.
//
// The library keeps one "current file" per thread: ATSIF_ReadFromFile replaces it, the other
// calls read from it. Worker threads can therefore read different files at the same time.
// Every call returns ATSIF_SUCCESS or one of the failure codes below and never throws.
#include <cstdint>
#include <string>

using AT_U32 = std::uint32_t;
using AT_32 = std::int32_t;
using AT_C = char;
using AT_U8 = unsigned char;

// Status codes.
inline constexpr AT_U32 ATSIF_SUCCESS = 22002;
inline constexpr AT_U32 ATSIF_SIF_FORMAT_ERROR = 22003;  // not a SIF file, or damaged
inline constexpr AT_U32 ATSIF_NO_SIF_LOADED = 22004;     // no current file
inline constexpr AT_U32 ATSIF_FILE_NOT_FOUND = 22005;
inline constexpr AT_U32 ATSIF_FILE_ACCESS_ERROR = 22006;  // exists but cannot be read
inline constexpr AT_U32 ATSIF_DATA_NOT_PRESENT = 22007;   // section, property or frame not in the file
inline constexpr AT_U32 ATSIF_P1INVALID = 22101;          // first argument invalid, and so on
inline constexpr AT_U32 ATSIF_P2INVALID = 22102;
inline constexpr AT_U32 ATSIF_P3INVALID = 22103;
inline constexpr AT_U32 ATSIF_P4INVALID = 22104;
inline constexpr AT_U32 ATSIF_P5INVALID = 22105;

// The sections a file can hold: the signal and up to four further ones, in this order.
enum ATSIF_DataSource : AT_32 {
    ATSIF_Signal = 0x40000000,
    ATSIF_Reference = 0x40000001,
    ATSIF_Background = 0x40000002,
    ATSIF_Live = 0x40000003,
    ATSIF_Source = 0x40000004,
};

enum ATSIF_CalibrationAxis : AT_32 {
    ATSIF_CalibX = 0x40000000,  // along a row: wavelength (or pixel number without calibration)
    ATSIF_CalibY = 0x40000001,  // across the rows
    ATSIF_CalibZ = 0x40000002,  // the data axis; no reader calibration for it
};

enum ATSIF_ReadMode : AT_32 {
    ATSIF_ReadAll = 0x40000000,
    ATSIF_ReadHeaderOnly = 0x40000001,  // pixel data are neither checked nor available
};

// How the next ATSIF_ReadFromFile reads (ATSIF_ReadAll until changed).
AT_U32 ATSIF_SetFileAccessMode(ATSIF_ReadMode mode);
// Reads and checks a whole file; on success it becomes the current file, on failure there is none.
AT_U32 ATSIF_ReadFromFile(const AT_C* fileName);
// As ATSIF_ReadFromFile, from bytes already in memory.
AT_U32 ATSIF_ReadFromByteArray(const AT_U8* buffer, AT_U32 bufferSize);
// Forgets the current file and frees its memory.
AT_U32 ATSIF_CloseFile();

// The value of a named property as zero-terminated text, cut to bufferSize - 1 characters.
// A known property the file does not hold gives ATSIF_DATA_NOT_PRESENT, an unknown name
// ATSIF_P2INVALID.
AT_U32 ATSIF_GetPropertyValue(ATSIF_DataSource source, const AT_C* propertyName, AT_C* propertyValue,
                              AT_U32 bufferSize);
AT_U32 ATSIF_GetNumberFrames(ATSIF_DataSource source, AT_U32* images);
// Pixels per frame (summed over the frame's sub-images).
AT_U32 ATSIF_GetFrameSize(ATSIF_DataSource source, AT_U32* pixels);
// Calibrated position of pixel 1 ... frame size of a frame.
AT_U32 ATSIF_GetPixelCalibration(ATSIF_DataSource source, ATSIF_CalibrationAxis axis, AT_32 pixel, double* calibValue);
// Copies frame `index` (0-based); bufferSize is the capacity of data in floats.
AT_U32 ATSIF_GetFrame(ATSIF_DataSource source, AT_U32 index, float* data, AT_U32 bufferSize);

namespace orvessa::sif {
// Not one of the library's calls: why the last ATSIF_ReadFromFile, ATSIF_ReadFromByteArray or
// ATSIF_GetFrame of this thread failed, in words ("damaged calibration block at byte 812", "cut
// inside frame #2 of 100"); empty after one of them succeeded.
std::string LastFailureReason();
// The first pixel (1-based) of the loaded file's signal where the x calibration turns back along a
// row; 0 when it runs one way (or nothing is loaded).
AT_U32 SignalCalibrationTurnsAt();
}  // namespace orvessa::sif
