#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvessa {

// The settings file: INI text of [Section] lines and Key=Value lines. Sections and keys are matched
// without regard to letter case. Nothing is cached: every read asks the file, every write goes to
// disk at once (so settings survive a crash). A missing file, section or key reads as the caller's
// default; the file is created by the first write. Values are read through a 2048-character buffer
// with its terminating zero: a longer value comes back cut to its first 2047 bytes (less when that
// would split a UTF-8 character). Blanks around keys and values are not part of them. A write
// replaces the file by renaming a complete temporary copy over it; the file's other lines (comments,
// other sections) and its line-end style stay as they were.
class IniFile {
public:
    explicit IniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal after "0x" (letter case ignored); a value that does not parse gives def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // Written as "1"/"0"; any integer other than 0 reads as true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // General format, up to 15 significant digits, the user's decimal separator.
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Writes raise FileError naming the file when the system refuses them, and also for a section,
    // key or value holding a line break (it would add lines of its own to the file).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    void EraseSection(const std::string& section);
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // The whole section as name=value pairs, in file order.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;

    // Holds the writes back until the matching EndBatch, which stores the file once; reads in
    // between see the held-back text. For many writes in a row (the states of every window and
    // element at exit), which would otherwise replace the file once each. Batches nest.
    void BeginBatch();
    // Raises FileError as a write does; the held-back text is dropped either way.
    void EndBatch();

private:
    std::string Load() const;
    void Store(const std::string& text);

    std::string fileName_;
    int batchDepth_ = 0;
    std::optional<std::string> pending_;  // the text a batch holds back
};

// A batch of writes for the lifetime of a scope; ends it without raising (Finish reports a failed
// write).
class IniBatch {
public:
    explicit IniBatch(IniFile* file);
    ~IniBatch();
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;

    // Ends the batch now, storing the file; raises FileError when the system refuses the write.
    void Finish();

private:
    IniFile* file_;
};

}  // namespace orvessa
