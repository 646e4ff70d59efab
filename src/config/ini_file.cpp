#include "config/ini_file.h"

#include "base/errors.h"
#include "base/input_file.h"
#include "base/number_format.h"
#include "config/ini_text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

// Values come back through a buffer of this many characters, the terminating zero included.
constexpr size_t kReadBuffer = 2048;

// The longest prefix that fits the read buffer, never ending inside a UTF-8 sequence.
std::string CutToBuffer(std::string value)
{
    if (value.size() < kReadBuffer)
        return value;
    size_t n = kReadBuffer - 1;
    while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
        --n;  // value[n] continues a sequence: drop that whole sequence
    value.resize(n);
    return value;
}

[[noreturn]] void RaiseWriteError(const std::string& fileName, int error)
{
    throw FileError("Cannot write settings file \"" + fileName + "\". " + std::strerror(error));
}

// A symbolic link is followed, so the rename replaces the file it points to, not the link.
std::string WriteTarget(const std::string& fileName)
{
    std::error_code ec;
    if (fs::is_symlink(fileName, ec)) {
        const fs::path target = fs::weakly_canonical(fileName, ec);
        if (!ec)
            return target.string();
    }
    return fileName;
}

// Writes the whole text to a temporary file beside the target and renames it over the target, so
// the settings file is either the old or the new text, never a half-written one.
void StoreText(const std::string& fileName, const std::string& text)
{
    static std::atomic<unsigned> counter{0};
    const std::string target = WriteTarget(fileName);
    const fs::path targetPath(target);
    std::string tempName = ".";
    tempName += targetPath.filename().string();
    tempName += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const std::string temp = (targetPath.parent_path() / tempName).string();
    mode_t mode = 0666;  // narrowed by the umask, as for any new file
    struct stat st = {};
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        RaiseWriteError(fileName, errno);
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        RaiseWriteError(fileName, error);
    };
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        RaiseWriteError(fileName, error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        RaiseWriteError(fileName, error);
    }
    // The rename itself is durable only once the folder is on disk too.
    const std::string folder = targetPath.parent_path().empty() ? "." : targetPath.parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        RaiseWriteError(fileName, errno);
    const int synced = ::fsync(dir);
    const int error = errno;
    ::close(dir);
    if (synced != 0 && error != EINVAL)  // EINVAL: a file system that cannot sync folders
        RaiseWriteError(fileName, error);
}

// A write replaces the file: it must not go ahead where the file says it is not to be changed. The
// write permission bits count even for a user the system would let through.
void CheckWritable(const std::string& fileName, const std::string& target)
{
    struct stat st = {};
    if (::stat(target.c_str(), &st) != 0)
        return;  // no file yet: the first write creates it
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        throw FileError("Cannot write settings file \"" + fileName + "\": the file is read-only");
}

// Section, key and value each stay on their line; a line break would plant other keys in the file.
void CheckSingleLine(const std::string& fileName, const std::string& text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw FileError("Cannot write a line break into settings file \"" + fileName + "\"");
}

}  // namespace

bool IniFile::Stamp::operator==(const Stamp& o) const
{
    return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
           ModifiedSeconds == o.ModifiedSeconds && ModifiedNanoseconds == o.ModifiedNanoseconds &&
           ChangedSeconds == o.ChangedSeconds && ChangedNanoseconds == o.ChangedNanoseconds;
}

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile() = default;

IniFile::Stamp IniFile::CurrentStamp(int& error) const
{
    Stamp stamp;
    struct stat st = {};
    error = 0;
    if (::stat(fileName_.c_str(), &st) != 0) {
        error = errno;
        return stamp;
    }
    stamp.Exists = true;
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Size = static_cast<int64_t>(st.st_size);
    stamp.ModifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.ModifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    stamp.ChangedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
    stamp.ChangedNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
    return stamp;
}

IniFile::Snapshot& IniFile::Current() const
{
    // Edits a batch holds back are the content until they are stored.
    if (held_ && snapshot_)
        return *snapshot_;
    int error = 0;
    const Stamp stamp = CurrentStamp(error);
    if (snapshot_ && snapshot_->FileStamp == stamp)
        return *snapshot_;
    auto fresh = std::make_unique<Snapshot>();
    fresh->FileStamp = stamp;
    std::string text;
    if (!stamp.Exists) {
        // A missing file is an empty one; a path that cannot even be looked at is not.
        if (error != ENOENT && error != ENOTDIR)
            fresh->ReadFailure = "Cannot read settings file \"" + fileName_ + "\". " + std::strerror(error);
    } else {
        try {
            text = ReadInputFile(fileName_);
        } catch (const FileError& e) {
            fresh->ReadFailure = e.what();
        }
    }
    fresh->Text = IniText(text);
    snapshot_ = std::move(fresh);
    return *snapshot_;
}

IniText& IniFile::TextForWriting()
{
    Snapshot& snapshot = Current();
    if (!snapshot.ReadFailure.empty())
        throw FileError("Cannot write settings file \"" + fileName_ + "\": it cannot be read (" + snapshot.ReadFailure +
                        "), and replacing it would lose every setting it holds");
    CheckWritable(fileName_, WriteTarget(fileName_));
    return snapshot.Text;
}

void IniFile::Store()
{
    if (batchDepth_ > 0)
        held_ = true;
    else
        StoreNow();
}

void IniFile::StoreNow()
{
    try {
        StoreText(fileName_, snapshot_->Text.Text());
    } catch (...) {
        snapshot_.reset();  // the edit in memory is not the file's content
        throw;
    }
    int error = 0;
    snapshot_->FileStamp = CurrentStamp(error);
}

void IniFile::BeginBatch()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    ++batchDepth_;
}

void IniFile::EndBatch()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0 || !std::exchange(held_, false))
        return;
    StoreNow();
}

IniBatch::IniBatch(IniFile* file) : file_(file)
{
    if (file_)
        file_->BeginBatch();
}

IniBatch::~IniBatch()
{
    try {
        Finish();
    } catch (const std::exception&) {
        // Finish is the place to hear of a failed write; a destructor must not raise.
    }
}

void IniBatch::Finish()
{
    if (IniFile* file = std::exchange(file_, nullptr))
        file->EndBatch();
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto value = Current().Text.Value(section, key);
    return CutToBuffer(value ? *value : def);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    int value = 0;
    return TryStrToInt(ReadString(section, key, ""), value) ? value : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const
{
    double value = 0;
    return TryReadStoredFloat(ReadString(section, key, ""), value) ? value : def;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    CheckSingleLine(fileName_, section);
    CheckSingleLine(fileName_, key);
    CheckSingleLine(fileName_, value);
    const std::lock_guard<std::mutex> lock(mutex_);
    TextForWriting().SetValue(section, key, value);
    Store();
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    WriteString(section, key, FloatToStr(value, kInvariantFormat));
}

void IniFile::EraseSection(const std::string& section)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!Current().Text.HasSection(section))
        return;
    TextForWriting().EraseSection(section);
    Store();
}

bool IniFile::SectionExists(const std::string& section) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return Current().Text.HasSection(section);
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return Current().Text.Value(section, key).has_value();
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        values = Current().Text.SectionValues(section);
    }
    for (auto& [name, value] : values)
        value = CutToBuffer(std::move(value));
    return values;
}

std::string IniFile::ReadFailure() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return Current().ReadFailure;
}

}  // namespace orvessa
