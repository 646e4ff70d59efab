// Reading Andor SIF files through the SIF library calls into spectra.
#include "readers/andor_sif_reader.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "base/number_format.h"
#include "readers/sif/atsif.h"

#include <algorithm>
#include <cstring>

namespace orvessa {

// clang-format off
const std::array<std::string_view, 108> kSifPropertyNames = {
    "Type", "Active", "Version", "Time", "FormattedTime", "FileName", "Temperature", "UnstabalizedTemperature",
    "Head", "HeadModel", "StoreType", "DataType", "SIDisplacement", "SINumberSubFrames", "PixelReadOutTime",
    "TrackHeight", "ReadPattern", "ReadPatternFullName", "ShutterDelay", "CentreRow", "RowOffset", "Operation",
    "Mode", "ModeFullName", "TriggerSource", "TriggerSourceFullName", "TriggerLevel", "ExposureTime", "Delay",
    "IntegrationCycleTime", "NumberIntegrations", "KineticCycleTime", "FlipX", "FlipY", "Clock", "AClock", "IOC",
    "Frequency", "NumberPulses", "FrameTransferAcquisitionMode", "BaselineClamp", "PreScan", "EMRealGain",
    "BaselineOffset", "SWVersion", "SWVersionEx", "MCP", "Gain", "VerticalClockAmp", "VerticalShiftSpeed",
    "OutputAmplifier", "PreAmplifierGain", "Serial", "DetectorFormatX", "DetectorFormatZ", "NumberImages",
    "NumberSubImages", "SubImageHBin", "SubImageVBin", "SubImageLeft", "SubImageRight", "SubImageTop",
    "SubImageBottom", "Baseline", "CCDLeft", "CCDRight", "CCDTop", "CCDBottom", "Sensitivity",
    "DetectionWavelength", "CountConvertMode", "IsCountConvert", "XAxisType", "XAxisUnit", "YAxisType",
    "YAxisUnit", "ZAxisType", "ZAxisUnit", "UserText", "IsPhotonCountingEnabled", "NumberThresholds",
    "Threshold1", "Threshold2", "Threshold3", "Threshold4", "AveragingFilterMode", "AveragingFactor",
    "FrameCount", "NoiseFilter", "Threshold", "TimeStamp", "OutputAEnabled", "OutputAWidth", "OutputADelay",
    "OutputAPolarity", "OutputBEnabled", "OutputBWidth", "OutputBDelay", "OutputBPolarity", "OutputCEnabled",
    "OutputCWidth", "OutputCDelay", "OutputCPolarity", "GateMode", "GateWidth", "GateDelay", "GateDelayStep",
    "GateWidthStep"};
// clang-format on

namespace {

// Size of the name and value buffers passed to the SIF library: a longer property name is cut to
// 259 bytes, and a value is cut to 259 bytes plus its terminator.
constexpr std::size_t kPropertyBufferSize = 260;

// Without leading and trailing blanks and control characters.
std::string Trimmed(const std::string& s)
{
    // Bytes at or below the blank are trimmed from both ends; the cast keeps bytes above 127 from
    // reading as negative and being trimmed too, so "  run.sif\n" becomes "run.sif".
    std::size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ')
        --end;
    return s.substr(begin, end - begin);
}

// Shows the message with the numeric status appended and returns true on any status other than
// success, so that each caller can return false at once.
bool Failed(AT_U32 status, const std::string& message, const ReadContext& context)
{
    if (status == ATSIF_SUCCESS)
        return false;
    context.Show(message + std::to_string(status));
    return true;
}

// As Failed, with the library's reason after the status ("... Error: 22003: cut inside frame #2
// of 100").
bool FailedWithReason(AT_U32 status, const std::string& message, const ReadContext& context)
{
    if (status == ATSIF_SUCCESS)
        return false;
    // The library's reason is fetched only after a failure and is left out of the message when it
    // is empty.
    const std::string reason = sif::LastFailureReason();
    context.Show(message + std::to_string(status) + (reason.empty() ? "" : ": " + reason));
    return true;
}

}  // namespace

bool ReadSif(const std::string& fname, std::vector<std::string>* props, std::vector<double>& calibration,
             std::vector<std::vector<float>>& frames, const ReadContext& context)
{
    // The trimmed name is what gets opened, while the messages show the name as given; a name that
    // is empty after trimming fails with no message.
    const std::string name = Trimmed(fname);
    if (name.empty())
        return false;
    if (Failed(ATSIF_SetFileAccessMode(ATSIF_ReadAll), "Could not set File access Mode. Error: ", context))
        return false;
    if (FailedWithReason(ATSIF_ReadFromFile(name.c_str()), "Could not open File : " + fname + "Error: ", context))
        return false;

    // With a null `props`, no properties are gathered; otherwise the list is rebuilt as
    // "Name=value" entries, in the order of kSifPropertyNames.
    if (props) {
        // A property the file does not hold is left out; the ones after it still count.
        props->clear();
        for (std::string_view property : kSifPropertyNames) {
            try {
                // GetSifProperty throws when the file lacks the property, and the catch drops only
                // that entry, so a missing "Head" is followed directly by "HeadModel=…".
                props->push_back(std::string(property) + "=" + GetSifProperty(std::string(property)));
            } catch (const Error&) {
            }
        }
    }

    AT_U32 count = 0;
    if (Failed(ATSIF_GetNumberFrames(ATSIF_Signal, &count), "Could not Get Number Frames. Error: ", context))
        return false;
    AT_U32 size = 0;
    if (Failed(ATSIF_GetFrameSize(ATSIF_Signal, &size), "Could not Get Frame Size. Error: ", context))
        return false;

    // The point count is checked before any allocation, so a file that claims a huge frame size
    // fails without reserving memory for it.
    if (size > kMaxSpectrumPoints) {
        context.Show("\"" + fname + "\" holds more than " + std::to_string(kMaxSpectrumPoints) +
                     " points, the most a spectrum may have");
        return false;
    }
    calibration.assign(size, 0.0);
    // The library numbers pixels from 1, so pixel p lands in calibration[p - 1].
    for (AT_U32 p = 1; p <= size; ++p)
        if (Failed(ATSIF_GetPixelCalibration(ATSIF_Signal, ATSIF_CalibX, static_cast<AT_32>(p), &calibration[p - 1]),
                   "Could not Get Pixel Calibration. Error: ", context))
            return false;

    // `turn` is a 1-based pixel, and 0 or 1 passes; for turn 5, the message shows calibration[3]
    // and calibration[4], the wavelengths of pixels 4 and 5.
    if (const AT_U32 turn = sif::SignalCalibrationTurnsAt(); turn > 1) {
        context.Show("\"" + fname + "\": the wavelength calibration turns back at pixel " + std::to_string(turn) +
                     " (" + PrintedNumber(calibration[turn - 2], std::chars_format::general, 6) + " nm, then " +
                     PrintedNumber(calibration[turn - 1], std::chars_format::general, 6) +
                     " nm), so its wavelengths cannot be trusted");
        return false;
    }

    // Frames are added one by one: a damaged file may claim far more frames than it holds.
    frames.clear();
    for (AT_U32 f = 0; f < count; ++f) {
        // Each frame is sized to `size` floats before the library writes into it. Memory grows
        // only as frames are actually read, and a failure returns with the frames read so far.
        std::vector<float>& frame = frames.emplace_back(size);
        if (FailedWithReason(ATSIF_GetFrame(ATSIF_Signal, f, frame.data(), size),
                             "Could not Get Frame #" + std::to_string(f) + ". Error: ", context))
            return false;
    }
    return true;
}

std::string GetSifProperty(const std::string& name)
{
    char nameBuffer[kPropertyBufferSize] = {};
    // The buffer starts zeroed and at most 259 bytes are copied, so the name always keeps a
    // terminator.
    std::memcpy(nameBuffer, name.data(), std::min(name.size(), kPropertyBufferSize - 1));
    char value[kPropertyBufferSize] = {};
    const AT_U32 status = ATSIF_GetPropertyValue(ATSIF_Signal, nameBuffer, value, kPropertyBufferSize);
    if (status != ATSIF_SUCCESS)
        throw Error("Could not get Property Value: \"" + name + "\". Error code: " + std::to_string(status));
    // Forces a terminator in case the library filled the whole buffer.
    value[kPropertyBufferSize - 1] = '\0';
    return value;
}

void AndorSifReader::Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const
{
    const std::string& fileName = source.FileName();
    std::vector<double> calibration;
    std::vector<std::vector<float>> frames;
    // On failure the reader returns before setting the other fields, but into.Properties may
    // already hold the properties read before the failing call.
    if (!ReadSif(fileName, &into.Properties, calibration, frames, context))
        return;

    into.FileName = fileName;
    into.Wavelengths.clear();
    into.Intensity.clear();
    into.Frames.Clear();
    const std::size_t n = frames.size();
    // A file with no frames leaves its name set and the wavelengths, intensity and frames empty.
    if (n == 0)
        return;

    // The mean of the frames first, then one vector per frame. Frame by frame, so that every
    // vector is filled in one sequential pass; each pixel's sum still adds the frames in order.
    const std::size_t points = calibration.size();
    into.Wavelengths.assign(calibration.begin(), calibration.end());
    Vector sum(points, 0.0);
    // Slot 0 is reserved for the mean, which is only known after the loop; frame f is stored at
    // index f + 1.
    into.Frames.Add(Vector());
    for (std::size_t f = 0; f < n; ++f) {
        const Vector& frame = into.Frames.Add(Vector(frames[f].begin(), frames[f].end()));
        // Swapping with an empty vector frees the float copy right away, so only one copy of each
        // frame stays in memory.
        std::vector<float>().swap(frames[f]);
        for (std::size_t p = 0; p < points; ++p)
            sum[p] += frame[p];
    }
    // With three frames whose values at one pixel are 2, 4 and 9, that pixel's mean is 15 / 3 = 5.
    for (double& v : sum)
        v /= static_cast<double>(n);
    // `sum` is copied into frame 0 before it is moved into Intensity; in the other order, frame 0
    // would receive the empty moved-from vector.
    into.Frames[0] = sum;
    into.Intensity = std::move(sum);
}

}  // namespace orvessa
