/*
 * Turns what one analysis left in a session and its recording listener into a line of JSON Lines.
 * An analysed file gets a full report object, and a failed file gets a file-and-error object.
 * JsonReportLine reads settings, peaks, analysis, quantification and calibration from the session,
 * and title, messages, noise and frame statistics from the listener. Absent sections are written
 * as null or left out.
 */
#include "pipeline/file_report.h"

#include "config/settings.h"
#include "engine/identification.h"
#include "report/analysis_json.h"
#include "report/json_line_writer.h"
#include "report/quantification_report.h"

namespace orvessa {

bool HasFrameStatistics(const FileView& view)
{
    // Frame 0 is the mean of all frames, so more than 2 means at least two single frames.
    return view.Seen->Frames && view.Pipeline->Current().FrameCount() > 2;
}

std::string JsonReportLine(const FileView& view)
{
    const Session& p = *view.Pipeline;
    const Settings& grid = p.CurrentSettings();
    const PeakArray& list = p.Current().PeakList;
    const std::vector<const Ion*>& owners = p.PeakLabels();
    JsonLineWriter w;
    w.BeginObject();
    w.Key("file").Value(view.File);
    w.Key("title").Value(view.Seen->Title);
    w.Key("messages").Value(view.Seen->Messages);
    w.Key("grid").BeginObject();
    w.Key("min").Value(grid.MinWaveLength);
    w.Key("max").Value(grid.MaxWaveLength);
    w.Key("dim").Value(grid.SpectrumDim);
    w.EndObject();
    w.Key("noise");
    // The noise object appears only when the listener saw a blue or red noise report; otherwise it
    // is null.
    if (view.Seen->Blue || view.Seen->Red) {
        w.BeginObject();
        w.Key("blue").Value(p.Blue().SigmaIter);
        w.Key("red").Value(p.Red().SigmaIter);
        w.EndObject();
    } else {
        w.Null();
    }
    w.Key("peaks").BeginArray();
    for (size_t i = 0; i < list.size(); ++i) {
        w.BeginObject();
        w.Key("wl").Value(list[i].WL);
        w.Key("int").Value(list[i].Int);
        // A peak beyond the end of the label list gets a null owner.
        IonOrNull(w.Key("owner"), i < owners.size() ? owners[i] : nullptr);
        w.EndObject();
    }
    w.EndArray();
    w.Key("analysis");
    if (p.Analysed())
        WriteAnalysis(w, p.Analysis());
    else
        w.Null();
    // Only when asked for, so that the reports of analyses without it stay as they were.
    if (const Quantification* q = p.Quantified()) {
        w.Key("quantification");
        WriteQuantification(w, *q);
    }
    // Like quantification, calibration is left out when absent, while noise, analysis and frames
    // are written as null.
    if (const std::vector<CalibratedAmount>* c = p.Calibrated()) {
        w.Key("calibration");
        WriteCalibrated(w, *c);
    }
    w.Key("frames");
    if (HasFrameStatistics(view)) {
        w.BeginObject();
        w.Key("labels").Value(view.Seen->Frames->Labels);
        w.Key("mean").Value(view.Seen->Frames->Mean);
        w.Key("spread").Value(view.Seen->Frames->Spread);
        w.EndObject();
    } else {
        w.Null();
    }
    w.EndObject();
    return w.TakeLine();
}

std::string JsonErrorLine(const std::string& file, const std::string& message)
{
    JsonLineWriter w;
    w.BeginObject();
    w.Key("file").Value(file);
    w.Key("error").Value(message);
    w.EndObject();
    return w.TakeLine();
}

}  // namespace orvessa
