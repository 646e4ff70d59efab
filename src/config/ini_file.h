#pragma once
#include "config/ini_text.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orvessa {

// The settings file: INI text of [Section] lines and Key=Value lines. Sections and keys are matched
// without regard to letter case. Reads and writes go through to the file: a read sees every change
// made to it (by this object or any other program), every write goes to disk at once (so settings
// survive a crash). The parsed text is kept between calls and the file read again only when it
// changed (its size, modification and change times to the nanosecond, or its identity differ), so
// many reads of a large file cost one parse. A missing file, section or key reads as the caller's
// default; the file is created by the first write. Values are read through a 2048-character buffer
// with its terminating zero: a longer value comes back cut to its first 2047 bytes (less when that
// would split a UTF-8 character). Blanks around keys and values are not part of them. A write
// replaces the file by renaming a complete temporary copy over it (the copy and the folder synced
// to disk); the file's other lines (comments, other sections) and its line-end style stay as they
// were. A file that exists but cannot be read (no permission, a read error, a pipe or folder in its
// place) reads as empty, and every write to it is refused, so that it is never replaced by a file
// that has lost its other settings. One object may be used from several threads.
class IniFile {
public:
    explicit IniFile(std::string fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal after "0x" (letter case ignored); a value that does not parse gives def.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // Written as "1"/"0"; any integer other than 0 reads as true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // General format, up to 15 significant digits, the decimal point (a decimal comma is read too).
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Writes raise FileError naming the file when the system refuses them, when the file cannot be
    // read, when it is read-only (no write permission bit, whoever runs the program), and for a
    // section, key or value holding a line break (it would add lines of its own to the file).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    void EraseSection(const std::string& section);
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    // The whole section as name=value pairs, in file order.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;

    // Why the file cannot be read, or empty when it can (or does not exist).
    std::string ReadFailure() const;

    // Holds the writes back until the matching EndBatch, which stores the file once; reads in
    // between see the held-back text. For many writes in a row (the states of every window and
    // element at exit), which would otherwise replace the file once each. Batches nest.
    void BeginBatch();
    // Raises FileError as a write does; the held-back text is dropped either way.
    void EndBatch();

private:
    // What identifies one content of the file.
    struct Stamp {
        bool Exists = false;
        uint64_t Device = 0;
        uint64_t Inode = 0;
        int64_t Size = 0;
        int64_t ModifiedSeconds = 0;
        int64_t ModifiedNanoseconds = 0;
        int64_t ChangedSeconds = 0;
        int64_t ChangedNanoseconds = 0;
        bool operator==(const Stamp& o) const;
    };
    struct Snapshot {
        Stamp FileStamp;
        IniText Text{""};
        std::string ReadFailure;
    };

    Stamp CurrentStamp(int& error) const;
    // The parsed content as the file holds it now. Callers hold mutex_.
    Snapshot& Current() const;
    // The text to edit, or FileError when the file must not be written.
    IniText& TextForWriting();
    // Writes the edited text to the file, or holds it back in a batch.
    void Store();
    // Writes the edited text to the file now.
    void StoreNow();

    std::string fileName_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Snapshot> snapshot_;
    int batchDepth_ = 0;
    bool held_ = false;  // the snapshot holds edits a batch has not stored yet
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
