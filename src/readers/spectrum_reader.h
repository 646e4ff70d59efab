#pragma once
// The interface every spectrum file format implements, and what a reader reads from.
#include "base/message_sink.h"
#include "base/text_file.h"
#include "spectrum/acquisition.h"

#include <optional>
#include <string>

namespace orvessa {

// What a reader hands on besides the acquisition: the texts it shows the user (dropped without a
// sink).
struct ReadContext {
    MessageSink Messages;
    void Show(const std::string& text) const;
};

// A spectrum file as the readers see it: its name and, for the text formats, its lines, read and
// decoded once when first asked for (or given, for a text held in memory).
class SpectrumSource {
public:
    explicit SpectrumSource(std::string fileName) : fileName_(std::move(fileName)) {}
    SpectrumSource(std::string fileName, TextLines lines) : fileName_(std::move(fileName)), lines_(std::move(lines)) {}

    const std::string& FileName() const { return fileName_; }
    // Raises FileError when the file cannot be read as text (see ReadTextLines).
    const TextLines& Lines() const;

private:
    std::string fileName_;
    mutable std::optional<TextLines> lines_;
};

// One reader per file format. A reader fills `into`, a new acquisition, with what the file holds; a
// number that does not convert raises ConvertError after the lines before it are stored, a file
// that cannot be read FileError.
class SpectrumReader {
public:
    virtual ~SpectrumReader() = default;
    virtual void Read(const SpectrumSource& source, Acquisition& into, const ReadContext& context) const = 0;
};

}  // namespace orvessa
