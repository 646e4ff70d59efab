#include "config/ini_file.h"

#include "base/errors.h"
#include "base/number_format.h"
#include "config/ini_text.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvessa {

namespace fs = std::filesystem;

namespace {

// Values come back through a buffer of this many characters, the terminating zero included.
constexpr size_t kReadBuffer = 2048;

// Reading never fails: a file that is missing or cannot be read is an empty file.
std::string LoadText(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
}

// Section, key and value each stay on their line; a line break would plant other keys in the file.
void CheckSingleLine(const std::string& fileName, const std::string& text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw FileError("Cannot write a line break into settings file \"" + fileName + "\"");
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string IniFile::Load() const
{
    return pending_ ? *pending_ : LoadText(fileName_);
}

void IniFile::Store(const std::string& text)
{
    if (batchDepth_ > 0)
        pending_ = text;
    else
        StoreText(fileName_, text);
}

void IniFile::BeginBatch()
{
    ++batchDepth_;
}

void IniFile::EndBatch()
{
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return;
    std::optional<std::string> text = std::exchange(pending_, std::nullopt);
    if (text)
        StoreText(fileName_, *text);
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
    const IniText ini(Load());
    const auto value = ini.Value(section, key);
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
    return TryStrToFloat(ReadString(section, key, ""), value, UserNumberFormat()) ? value : def;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    CheckSingleLine(fileName_, section);
    CheckSingleLine(fileName_, key);
    CheckSingleLine(fileName_, value);
    IniText ini(Load());
    ini.SetValue(section, key, value);
    Store(ini.Text());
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
    WriteString(section, key, FloatToStr(value, UserNumberFormat()));
}

void IniFile::EraseSection(const std::string& section)
{
    IniText ini(Load());
    if (ini.EraseSection(section))
        Store(ini.Text());
}

bool IniFile::SectionExists(const std::string& section) const
{
    return IniText(Load()).HasSection(section);
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return IniText(Load()).Value(section, key).has_value();
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const
{
    auto values = IniText(Load()).SectionValues(section);
    for (auto& [name, value] : values)
        value = CutToBuffer(std::move(value));
    return values;
}

}  // namespace orvessa
