// The branches of OpenSpectrum: a table, a SIF file, an ASCII export, a single text file and a
// spectrometer pair.
#include "pipeline/session.h"

#include "base/errors.h"
#include "base/file_names.h"
#include "base/input_file.h"
#include "processing/filter.h"
#include "processing/grid_signal.h"
#include "processing/merge.h"
#include "processing/peaks.h"
#include "readers/csv_table_reader.h"
#include "readers/spectrometer_pair.h"
#include "readers/spectrum_files.h"

#include <filesystem>

namespace orvessa {

namespace {
// Smoothing width of the main chain; ASC files take the narrow one.
constexpr int kWidth = 41;
constexpr int kAscWidth = 5;
}  // namespace

void Session::OpenSpectrum(const std::string& fileName)
{
    // The results of the previous file never outlive it, also when this one cannot be opened.
    analysis_ = Identification{};
    // A folder, device or pipe is refused before anything else changes, with what it is.
    if (const std::string why = NotAFileReason(fileName); !why.empty())
        throw FileError(why);
    analysed_ = false;
    labels_.clear();
    switch (FormatByName(fileName)) {
    case FileFormat::CsvTable: OpenTable(fileName); break;
    case FileFormat::AndorSif: OpenSif(fileName); break;
    case FileFormat::AndorAscii: OpenAscii(fileName); break;
    default: IsSingleFile(fileName) ? OpenText(fileName) : OpenPair(fileName); break;
    }
}

void Session::OpenTable(const std::string& fileName)
{
    blue_->Clear();
    red_->Clear();
    ReplaceCurrent();
    ReadSpectrumFile(fileName, *current_, ReaderContext());
    if (current_->Count() < 2) {
        Show("No spectrum found in " + NameWithoutFolder(fileName));
        return;
    }
    OpenSingle(fileName);
}

void Session::OpenArrays(const std::string& name, const Vector& wavelengths, const std::vector<Vector>& acquisitions)
{
    analysed_ = false;
    labels_.clear();
    blue_->Clear();
    red_->Clear();
    ReplaceCurrent();
    FillTable(*current_, name, wavelengths, acquisitions);
    if (current_->Count() < 2) {
        Show("No spectrum found in " + NameWithoutFolder(name));
        return;
    }
    OpenSingle(name);
}

void Session::OpenSingle(const std::string& fileName)
{
    Listener().ChartTitle(NameWithoutFolder(fileName));
    AdoptGrid();
    Process(kWidth);
    ApplyOptions();
    Reanalyse();
}

void Session::OpenSif(const std::string& fileName)
{
    ReplaceCurrent();
    ReadSpectrumFile(fileName, *current_, ReaderContext());
    Listener().ChartTitle(std::filesystem::path(fileName).stem().string() + "." + std::to_string(current_->Count()));
    AdoptGrid();
    ApplyOptions();
    AnalyseFrames();
    Listener().Redraw();
}

void Session::OpenAscii(const std::string& fileName)
{
    Listener().ChartTitle(NameWithoutFolder(fileName));
    ReplaceCurrent();
    ReadSpectrumFile(fileName, *current_, ReaderContext());
    AdoptGrid();
    Process(kAscWidth);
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
    if (IsRegularFile(fileName)) {
        FileFormat format;
        try {
            format = ReadSpectrumFile(fileName, *blue_, ReaderContext());
        } catch (const ConvertError&) {
            Show(notFound);
            throw;
        }
        // Plain two-column text is a spectrum of its own, opened as a table is; any other text
        // file without a spectrometer key is the first spectrometer alone.
        if (format == FileFormat::TwoColumnText) {
            ReplaceCurrent();
            current_->Assign(*blue_);
            current_->FileName = blue_->FileName;
            blue_->Clear();
            OpenSingle(fileName);
            return;
        }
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
    const std::string partner = ReadSpectrometerPair(fileName, *blue_, *red_, ReaderContext());
    MergePair(partner);
}

void Session::MergePair(const std::string& title)
{
    // The labels keep the last noise of a spectrometer whose file is missing: Filter leaves an
    // empty spectrum's SigmaIter alone.
    Filter(*blue_, kWidth);
    Listener().BlueNoise("Blue " + FormatNoise(blue_->SigmaIter));
    Filter(*red_, kWidth);
    Listener().RedNoise("Red " + FormatNoise(red_->SigmaIter));
    Listener().ChartTitle(title);
    CombineSpectra();
    ApplyOptions();
    Reanalyse();
}

void Session::CombineSpectra()
{
    current_.reset();
    labels_.clear();
    red_->SetShift(settings_.MergeShift);
    current_ = Combine(*blue_, *red_);
    current_->SetShift(settings_.Shift);
    AdoptGrid();
    CreatePeakList(*current_);
    CreatePseudo(*current_, Grid());
    CreateMask(*current_);
}

}  // namespace orvessa
