// libFuzzer target for the SIF reader: any bytes, read in both access modes, then every call of
// the library on every section. Crashes, leaks, sanitizer reports and hangs are the findings.
#include "readers/sif/atsif.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// clang-format off
const char* const kProperties[] = {
    "Type", "Version", "Time", "FormattedTime", "FileName", "Temperature", "UnstabalizedTemperature", "HeadModel",
    "StoreType", "DataType", "ReadPattern", "ReadPatternFullName", "Mode", "ModeFullName", "TriggerSource",
    "TriggerSourceFullName", "ExposureTime", "Frequency", "SWVersionEx", "MCP", "Gain", "Serial", "DetectorFormatX",
    "NumberImages", "NumberSubImages", "SubImageHBin", "SubImageBottom", "CCDLeft", "Sensitivity", "XAxisType",
    "XAxisUnit", "ZAxisType", "UserText", "GateMode", "GateWidth", "GateDelay", "GateDelayStep", "NoSuchName"};
// clang-format on

void Exercise()
{
    char value[260];
    for (std::int32_t source = ATSIF_Signal; source <= ATSIF_Source + 1; ++source) {
        const auto src = static_cast<ATSIF_DataSource>(source);
        for (const char* name : kProperties)
            ATSIF_GetPropertyValue(src, name, value, sizeof value);
        // A three-byte buffer is too short for most values, so this asks for a property that will
        // not fit.
        ATSIF_GetPropertyValue(src, "HeadModel", value, 3);
        AT_U32 frames = 0, size = 0;
        // Only sources that report both a frame count and a frame size go on to the calibration
        // and frame calls.
        if (ATSIF_GetNumberFrames(src, &frames) != ATSIF_SUCCESS || ATSIF_GetFrameSize(src, &size) != ATSIF_SUCCESS)
            continue;
        double x = 0;
        // This runs one pixel past the reported size so the out-of-range index is also asked for,
        // with the loop capped at 2^20 pixels.
        for (AT_U32 p = 0; p <= size + 1 && p < 1u << 20; ++p) {
            ATSIF_GetPixelCalibration(src, ATSIF_CalibX, static_cast<AT_32>(p), &x);
            ATSIF_GetPixelCalibration(src, ATSIF_CalibY, static_cast<AT_32>(p), &x);
        }
        // Frames above 2^24 floats are skipped so the buffer below stays a bounded allocation.
        if (size > (1u << 24))
            continue;
        std::vector<float> frame(size);
        // This uses <= so one frame beyond the count is requested, and it stops at the first
        // refusal.
        for (AT_U32 f = 0; f <= frames; ++f)
            if (ATSIF_GetFrame(src, f, frame.data(), size) != ATSIF_SUCCESS)
                break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Capping the input at 2^24 bytes also keeps the AT_U32 cast below exact.
    if (size > (1u << 24))
        return 0;
    for (ATSIF_ReadMode mode : {ATSIF_ReadAll, ATSIF_ReadHeaderOnly}) {
        ATSIF_SetFileAccessMode(mode);
        if (ATSIF_ReadFromByteArray(data, static_cast<AT_U32>(size)) == ATSIF_SUCCESS)
            Exercise();
    }
    // The file is closed once after both modes so that no state is carried into the next input.
    ATSIF_CloseFile();
    return 0;
}
