#pragma once
// The one way every reader takes a file in: regular files only, and never more bytes than a real
// input can have, so a pipe, a device or a link to /dev/zero neither blocks nor fills memory.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvessa {

// No spectrum, line or settings file comes near these; anything larger is refused unread.
inline constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{512} << 20;
inline constexpr std::size_t kMaxSpectrumPoints = 2'000'000;
// Wavelengths in nm and intensities beyond these are no measurement (a damaged calibration, a
// corrupt number): they would overflow the sums of the processing into infinities.
inline constexpr double kMaxAbsWavelength = 1e6;
inline constexpr double kMaxAbsIntensity = 1e30;

// What stands at a path, as far as reading it goes.
enum class PathKind { Missing, RegularFile, Folder, Other };
PathKind KindOfPath(const std::string& fileName);

// Why a path is not a file to read ("... is a folder, not a file"), or empty for a regular file
// and for a missing one (opening it says that).
std::string NotAFileReason(const std::string& fileName);
// Why a path named by the user cannot be read as a file: missing (with the system's reason, a loop
// of links among them), a folder, pipe or device; empty for a regular file.
std::string FileProblem(const std::string& fileName);

// The whole content of a regular file (links followed). Opening never waits: the kind of file is
// checked on the open descriptor before anything is read, and at most maxBytes + 1 bytes are ever
// read. Raises FileError naming the file: no name, missing, not a regular file (folder, pipe,
// device, socket), larger than maxBytes, or a read error.
std::string ReadInputFile(const std::string& fileName, std::uint64_t maxBytes = kMaxInputFileBytes);
// The same into `bytes`, whose memory is reused: a caller reading many files in a row passes one
// buffer and spares the allocator and the kernel a fresh one per file. Its content is unspecified
// after a FileError.
void ReadInputFileInto(const std::string& fileName, std::string& bytes, std::uint64_t maxBytes = kMaxInputFileBytes);

// What tells whether a file changed while it was read: its size and modification time.
struct FileStamp {
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
};
// Why the bytes read cannot be trusted: the file was cut, grew or was rewritten between the stamp
// taken when it was opened and the one taken after its last byte (`bytesRead` of them); empty when
// it stayed as it was.
std::string ChangedWhileRead(const std::string& fileName, const FileStamp& opened, const FileStamp& read,
                             std::uint64_t bytesRead);

// "512 MB", "2000000 points": the limits as messages give them.
std::string ByteLimitText(std::uint64_t bytes);

}  // namespace orvessa
