/*
 * Hashes a file with OpenSSL's EVP SHA-256 and checks the result against a published checksum
 * text. PublishedSha256 extracts the expected digest and lower-cases it, Sha256OfFile computes the
 * actual digest as lower-case hex, and MatchesPublishedSha256 compares the two strings.
 */
#include "update/sha256.h"

#include "base/errors.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>

namespace orvessa {

std::string Sha256OfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileError("Cannot open " + path);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw Error("SHA-256 is not available");
    std::array<char, 65536> buffer;
    // Reads in 64 KiB blocks. The final short read sets failbit and ends the loop, but its gcount
    // bytes are still hashed.
    while (in) {
        in.read(buffer.data(), buffer.size());
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(in.gcount())) != 1)
            throw Error("SHA-256 failed on " + path);
    }
    // Only bad() means a read error; eof and failbit are the normal end of the loop.
    if (in.bad())
        throw FileError("Cannot read " + path);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        throw Error("SHA-256 failed on " + path);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high nibble comes first: a byte 0xA3 becomes "a3", so a 32-byte digest gives 64
        // digits.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::optional<std::string> PublishedSha256(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return std::nullopt;
    const size_t end = text.find_first_of(" \t\r\n", start);
    std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (word.size() != 64 || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
    return word;
}

bool MatchesPublishedSha256(const std::string& path, const std::string& published)
{
    const std::optional<std::string> expected = PublishedSha256(published);
    // The file is hashed only when the published text holds a digest. Otherwise false comes back
    // without opening the file, so no FileError is raised.
    return expected && *expected == Sha256OfFile(path);
}

}  // namespace orvessa
