// The branches of OpenSpectrum: a table, a SIF file, an ASCII export, a single text file and a
// spectrometer pair. Each reads its file into acquisitions and hands them to the processing chain.
#include "pipeline/session.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "base/input_file.h"
#include "engine/offset.h"
#include "processing/processing_chain.h"
#include "readers/csv_table_reader.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrum_checks.h"
#include "readers/spectrum_files.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace orvessa {

namespace {

// Loads what was read into the spectrum also when the read ends in an error, so that the lines read
// before a conversion error stay as they do in a reader's acquisition.
template <class Read>
auto LoadRead(Spectrum& target, double shift, Read read)
{
    Acquisition acquisition;
    try {
        auto result = read(acquisition);
        target.Load(std::move(acquisition), shift);
        return result;
    } catch (...) {
        target.Load(std::move(acquisition), shift);
        throw;
    }
}

}  // namespace

void Session::OpenSpectrum(const std::string& fileName)
{
    // The results of the previous file never outlive it, also when this one cannot be opened.
    DropResults();
    // A folder, device or pipe is refused before anything else changes, with what it is.
    if (const std::string why = NotAFileReason(fileName); !why.empty())
        throw FileError(why);
    try {
        switch (FormatByName(fileName)) {
        case FileFormat::CsvTable:
        case FileFormat::Hdf5Map: OpenTable(fileName); break;
        case FileFormat::AndorSif: OpenSif(fileName); break;
        case FileFormat::AndorAscii: OpenAscii(fileName); break;
        default: IsSingleFile(fileName) ? OpenText(fileName) : OpenPair(fileName); break;
        }
    } catch (const Cancelled&) {
        // Half an opening is no file: nothing of it stays.
        DropSpectra();
        throw;
    }
}

FileFormat Session::ReadCurrent(const std::string& fileName)
{
    ReplaceCurrent();
    return LoadRead(*current_, 0, [&](Acquisition& into) { return ReadSpectrumFile(fileName, into, ReaderContext()); });
}

void Session::OpenTable(const std::string& fileName)
{
    blue_->Clear();
    red_->Clear();
    const FileFormat format = ReadCurrent(fileName);
    if (current_->Count() < 2) {
        Show("No spectrum found in " + NameWithoutFolder(fileName));
        return;
    }
    OpenSingle(fileName, format);
}

void Session::OpenArrays(const std::string& name, const Vector& wavelengths, const std::vector<Vector>& acquisitions)
{
    analysed_ = false;
    labels_.clear();
    blue_->Clear();
    red_->Clear();
    ReplaceCurrent();
    // Arrays get what a file's points get: the limits and checks of every reader, and the points
    // put in ascending order with a note.
    if (wavelengths.size() > kMaxSpectrumPoints)
        throw FileError("\"" + name + "\" holds more than " + std::to_string(kMaxSpectrumPoints) +
                        " points, the most a spectrum may have");
    Acquisition table = TableAcquisition(name, wavelengths, acquisitions);
    CheckSpectrumValues(name, table);
    if (const std::string note = PutInAscendingOrder(name, table, Reorder::SortAnyOrder); !note.empty())
        Show(note);
    current_->Load(std::move(table), 0);
    if (current_->Count() < 2) {
        Show("No spectrum found in " + NameWithoutFolder(name));
        return;
    }
    OpenSingle(name, FileFormat::CsvTable);
}

void Session::OpenSingle(const std::string& fileName, FileFormat format)
{
    Listener().ChartTitle(NameWithoutFolder(fileName));
    AdoptGrid();
    Process(SmoothingWidth(format));
    ApplyOptions();
    Reanalyse();
}

void Session::OpenSif(const std::string& fileName)
{
    ReadCurrent(fileName);
    Listener().ChartTitle(std::filesystem::path(fileName).stem().string() + "." + std::to_string(current_->Count()));
    AdoptGrid();
    ApplyOptions();
    if (const std::string refusal = AxisRefusal(); !refusal.empty()) {
        Show(refusal);
        Analyse();  // leaves no result of an earlier file behind
    } else {
        AnalyseFrames();
    }
    Listener().Redraw();
}

std::string Session::AxisRefusal() const
{
    const std::string axis = current_->OtherXAxis();
    if (axis.empty() || current_->Count() == 0)
        return {};
    return NameWithoutFolder(current_->FileName) + ": its x axis is " + axis +
           ", not a wavelength, so no element is identified, quantified or overlaid";
}

void Session::OpenAscii(const std::string& fileName)
{
    Listener().ChartTitle(NameWithoutFolder(fileName));
    const FileFormat format = ReadCurrent(fileName);
    AdoptGrid();
    Process(SmoothingWidth(format));
    ApplyOptions();
    Reanalyse();
}

void Session::OpenText(const std::string& fileName)
{
    blue_->Clear();
    red_->Clear();
    current_->Clear();
    labels_.clear();
    const std::string notFound = "\"spectrometer\" not found. Using :" + fileName;
    // A file that is not there, cannot be read or holds nothing is refused with that reason (the
    // reader's), not taken for a spectrometer file without its key.
    if (KindOfPath(fileName) == PathKind::RegularFile && std::filesystem::file_size(fileName) == 0)
        throw FileError("File \"" + fileName + "\" is empty");
    {
        Acquisition read;
        FileFormat format;
        try {
            format = ReadSpectrumFile(fileName, read, ReaderContext());
        } catch (const ConvertError&) {
            blue_->Load(std::move(read), 0);
            Show(notFound);
            throw;
        }
        // Plain two-column text is a spectrum of its own, opened as a table is; any other text
        // file without a spectrometer key is the first spectrometer alone.
        if (format == FileFormat::TwoColumnText) {
            ReplaceCurrent();
            current_->Load(std::move(read), 0);
            OpenSingle(fileName, format);
            return;
        }
        blue_->Load(std::move(read), 0);
    }
    Show(notFound);
    MergePair(fileName);
}

void Session::OpenPair(const std::string& fileName)
{
    blue_->Clear();
    red_->Clear();
    current_->Clear();
    labels_.clear();
    Acquisition red;
    const std::string partner = LoadRead(*blue_, 0, [&](Acquisition& blue) {
        try {
            return ReadSpectrometerPair(fileName, blue, red, ReaderContext());
        } catch (...) {
            red_->Load(std::move(red), settings_.MergeShift);
            throw;
        }
    });
    red_->Load(std::move(red), settings_.MergeShift);
    // One half of a pair alone is a different spectrum (half the range, other shares): the user is
    // told, and the title names the file that was read.
    if (!IsRegularFile(partner)) {
        Show(partner + " not found: only " + fileName + " is analysed");
        MergePair(fileName);
        return;
    }
    MergePair(partner);
}

void Session::MergePair(const std::string& title)
{
    current_.reset();
    labels_.clear();
    current_ = MergeSpectrometers(*blue_, *red_, settings_.MergeShift, settings_.Shift);
    redShift_ = 0;
    // The labels keep the last noise of a spectrometer whose file is missing: its spectrum has no
    // points to smooth and keeps its noise figure.
    Listener().BlueNoise("Blue " + FormatNoise(blue_->SigmaIter));
    Listener().RedNoise("Red " + FormatNoise(red_->SigmaIter));
    Listener().ChartTitle(title);
    AdoptGrid();
    PlacePeaks(*current_, Grid());
    ApplyOptions();
    Reanalyse();
    AlignRedSpectrometer();
}

void Session::AlignRedSpectrometer()
{
    // Two spectrometers can err by different amounts. When the lines of each one put it clearly
    // off the other (by more than the spread of the estimates of one spectrometer, and the red one's
    // lines sitting far better under their own offset than under the blue one's), the red one is
    // moved onto the blue one's lines and the pair merged and analysed again: the offset of the run
    // is then the blue one's for both.
    constexpr double kLeastDifference = 0.06;
    if (!analysed_ || settings_.Verdicts != VerdictMode::Verified || blue_->Count() < 2 || red_->Count() < 2)
        return;
    const double boundary = blue_->WL.back() + settings_.Shift;
    const double reach = std::numeric_limits<double>::max();
    const auto blue = EstimatePartOffset(analysis_.Results, analysis_.Peaks, {-reach, boundary}, settings_.LineSigma);
    if (!blue)
        return;
    const auto red =
        EstimatePartOffset(analysis_.Results, analysis_.Peaks, {boundary, reach}, settings_.LineSigma, *blue);
    if (!red || std::abs(*red - *blue) < kLeastDifference)
        return;
    redShift_ = *blue - *red;
    current_ = MergeSpectrometers(*blue_, *red_, settings_.MergeShift + redShift_, settings_.Shift);
    AdoptGrid();
    PlacePeaks(*current_, Grid());
    ApplyOptions();
    Reanalyse();
}

}  // namespace orvessa
