#pragma once
#include "pipeline/recording_listener.h"
#include "pipeline/session.h"

#include <string>

namespace orvessa {

// What one analysed file left behind, read right after its OpenSpectrum.
struct FileView {
    std::string File;               // the name as given
    const Session* Pipeline;        // the session that analysed it
    const RecordingListener* Seen;  // with the messages shown while the file was analysed
};

// The frame statistics are shown for a file with more than one frame only.
bool HasFrameStatistics(const FileView& view);

// The JSON report of one analysed file as one line of JSON Lines: what orvessa-cli --json writes
// and the Python module returns.
std::string JsonReportLine(const FileView& view);
// The JSON Lines line of a file that could not be analysed: {"file":...,"error":...}.
std::string JsonErrorLine(const std::string& file, const std::string& message);

}  // namespace orvessa
