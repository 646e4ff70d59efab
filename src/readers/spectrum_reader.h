#pragma once
#include "base/message_sink.h"
#include "base/text_file.h"

#include <string>

namespace orvessa {

class Spectrum;

// The kinds of spectrum file Orvessa reads.
enum class FileFormat {
    SpectrometerText,  // one spectrometer of a pair: "wavelength,intensity[,...]" lines
    AndorAscii,        // an Andor ASCII export (".asc")
    CsvTable,          // a table with one or more intensity columns
    AndorSif,          // an Andor SIF camera file (".sif")
    TwoColumnText,     // wavelength and intensity separated by blanks or tabs, under any name
};

// "CSV table", "Andor SIF file", ... for messages.
const char* FormatName(FileFormat format);

// What a reader hands on besides the spectrum: the texts it shows the user (dropped without a sink).
struct ReadContext {
    MessageSink Messages;
    void Show(const std::string& text) const;
};

// One reader per file format. A reader fills the spectrum it is given; a number that does not
// convert raises ConvertError after the lines before it are stored, a file that cannot be read
// FileError.
class SpectrumReader {
public:
    virtual ~SpectrumReader() = default;
    virtual FileFormat Format() const = 0;
    virtual void Read(const std::string& fileName, Spectrum& target, const ReadContext& context) const = 0;
};

// A reader of a text format: the file is read and decoded once, then parsed from its lines.
class TextSpectrumReader : public SpectrumReader {
public:
    void Read(const std::string& fileName, Spectrum& target, const ReadContext& context) const override;
    virtual void Parse(const std::string& fileName, const TextLines& lines, Spectrum& target) const = 0;
};

}  // namespace orvessa
