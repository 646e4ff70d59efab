/*
 * Reads a whole regular file into memory under a byte cap, and words why a path cannot be read.
 * The reader opens the file without blocking and checks its kind with fstat on the open
 * descriptor. It then reads in growing chunks until end of file. Finally it compares size and
 * modification time before and after, rejecting a file that changed meanwhile. KindOfPath,
 * NotAFileReason and FileProblem classify a path through stat without opening it.
 */
#include "base/input_file.h"

#include "base/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvessa {

namespace {

std::string Quoted(const std::string& fileName)
{
    return "\"" + fileName + "\"";
}

std::string KindReason(const std::string& fileName, mode_t mode)
{
    // Returns empty for a regular file and for any kind not tested here.
    if (S_ISDIR(mode))
        return Quoted(fileName) + " is a folder, not a file";
    if (S_ISFIFO(mode))
        return Quoted(fileName) + " is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Quoted(fileName) + " is a device, not a file";
    if (S_ISSOCK(mode))
        return Quoted(fileName) + " is a socket, not a file";
    return {};
}

std::string TooLarge(const std::string& fileName, std::uint64_t maxBytes)
{
    return Quoted(fileName) + " is larger than " + ByteLimitText(maxBytes) + ", the most a file read here may hold";
}

// Owns one descriptor and closes it when the scope ends, on a throw as well; a negative value
// holds nothing. Copying is deleted so that it is closed only once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

PathKind KindOfPath(const std::string& fileName)
{
    struct stat st = {};
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::RegularFile;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
}

std::string NotAFileReason(const std::string& fileName)
{
    if (fileName.empty())
        return "No file name given";
    struct stat st = {};
    // A failed stat gives no reason here, unlike FileProblem, which reports errno.
    if (::stat(fileName.c_str(), &st) != 0)
        return {};
    return KindReason(fileName, st.st_mode);
}

std::string FileProblem(const std::string& fileName)
{
    if (fileName.empty())
        return "No file name given";
    struct stat st = {};
    if (::stat(fileName.c_str(), &st) != 0)
        return Quoted(fileName) + ": " + std::strerror(errno);
    return KindReason(fileName, st.st_mode);
}

std::string ReadInputFile(const std::string& fileName, std::uint64_t maxBytes)
{
    std::string bytes;
    ReadInputFileInto(fileName, bytes, maxBytes);
    return bytes;
}

namespace {
FileStamp StampOf(const struct stat& st)
{
    // Size plus modification time in nanoseconds; ChangedWhileRead compares the two.
    return {static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}
}  // namespace

std::string ChangedWhileRead(const std::string& fileName, const FileStamp& opened, const FileStamp& read,
                             std::uint64_t bytesRead)
{
    // Unchanged only when size and time match and the bytes read equal the final size.
    if (opened.Size == read.Size && opened.ModifiedNs == read.ModifiedNs && bytesRead == read.Size)
        return {};
    // For example, opened at 100 bytes and 80 read is "was cut short", 120 read is "grew", and an
    // equal size with a new time is "was rewritten".
    const std::string how = read.Size < opened.Size || bytesRead < opened.Size   ? "was cut short"
                            : read.Size > opened.Size || bytesRead > opened.Size ? "grew"
                                                                                 : "was rewritten";
    return Quoted(fileName) + " " + how + " while it was read (" + std::to_string(opened.Size) +
           " bytes when opened, " + std::to_string(bytesRead) + " read); read it again once it is complete";
}

void ReadInputFileInto(const std::string& fileName, std::string& bytes, std::uint64_t maxBytes)
{
    if (fileName.empty())
        throw FileError("No file name given");
    // Non-blocking, so that opening a pipe returns at once instead of waiting for a writer.
    const Descriptor fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0)
        throw FileError("Cannot open file " + Quoted(fileName) + ". " + std::strerror(errno));
    struct stat st = {};
    if (::fstat(fd.Get(), &st) != 0)
        throw FileError("Cannot read file " + Quoted(fileName) + ". " + std::strerror(errno));
    // Checked on the descriptor, so the kind is that of the file actually opened.
    if (!S_ISREG(st.st_mode))
        throw FileError(KindReason(fileName, st.st_mode));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes)
        throw FileError(TooLarge(fileName, maxBytes));

    // The size is a hint only (the file may grow while it is read); the cap holds either way.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    for (;;) {
        // When the buffer is full, it grows to twice its size plus 4096, capped at maxBytes + 1.
        // The one byte past the cap reveals an oversized file. For maxBytes 1000 and a 10-byte
        // file, the buffer goes from 11 to min(1001, 4118) = 1001.
        if (used == bytes.size()) {
            if (used > maxBytes)
                throw FileError(TooLarge(fileName, maxBytes));
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes + 1, bytes.size() * 2 + 4096)));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read file " + Quoted(fileName) + ". " + std::strerror(errno));
        }
        // A read of zero bytes is end of file.
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    // The loop can end with up to maxBytes + 1 bytes, one past the cap.
    if (used > maxBytes)
        throw FileError(TooLarge(fileName, maxBytes));
    bytes.resize(used);
    // A file being written or cut while it is read would be analysed in part.
    struct stat after = {};
    if (::fstat(fd.Get(), &after) != 0)
        throw FileError("Cannot read file " + Quoted(fileName) + ". " + std::strerror(errno));
    if (const std::string why = ChangedWhileRead(fileName, StampOf(st), StampOf(after), used); !why.empty())
        throw FileError(why);
}

std::string ByteLimitText(std::uint64_t bytes)
{
    // Exact multiples of 2^20 print as MB: 2097152 gives "2 MB", while 1048577 prints in bytes.
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace orvessa
