#pragma once
#include <optional>
#include <string>

namespace orvessa {

// The SHA-256 digest of a file's bytes as 64 lower-case hexadecimal digits. Raises FileError when
// the file cannot be read.
std::string Sha256OfFile(const std::string& path);

// The digest a published checksum file holds: its first word when that is 64 hexadecimal digits
// (the form "sha256sum" writes: digest, blanks, file name), in lower case. Nothing otherwise.
std::optional<std::string> PublishedSha256(const std::string& text);

// Whether the file's digest equals the one published.
bool MatchesPublishedSha256(const std::string& path, const std::string& published);

}  // namespace orvessa
