/*
 * Turns the bytes of a text file into UTF-8 and splits them into lines. DecodeText picks the
 * encoding from a byte-order mark. Without a mark it keeps valid UTF-8 as it is and reads anything
 * else as Latin-1. Malformed UTF-8 after a mark and unpaired UTF-16 surrogates become U+FFFD.
 * TextLines records each line as an offset and length into the one text it owns. ReadTextLines
 * chains reading the file, decoding, a line-count limit and the split.
 */
#include "base/text_file.h"

#include "base/errors.h"
#include "base/input_file.h"

#include <utility>

namespace orvessa {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    // Every caller here passes at most U+10FFFF, the largest value a surrogate pair can give, so
    // four bytes always suffice.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and values above U+10FFFF are refused).
size_t Utf8SequenceLength(std::string_view s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80)
        return 1;
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 can only start overlong two-byte forms, so valid two-byte leads begin at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        // After E0 the next byte must be at least A0, or the value would fit in two bytes. After
        // ED it is capped at 9F, since ED A0 to ED BF would encode the surrogates U+D800 to
        // U+DFFF.
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        // After F0 a byte below 90 would be overlong; after F4 a byte above 8F would exceed
        // U+10FFFF.
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed.
    if (i + n > s.size())
        return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi)
        return 0;
    for (size_t k = 2; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return n;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        // Plain ASCII is by far the most common content of spectrum files: step over it fast.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t n = Utf8SequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// UTF-8 with every byte that starts no well-formed sequence replaced.
std::string RepairUtf8(std::string_view s)
{
    std::string out;
    // The extra eighth leaves room for replacements, each of which turns one byte into three.
    out.reserve(s.size() + s.size() / 8);
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = Utf8SequenceLength(s, i);
        // Only the lead byte is replaced and the scan resumes at the next byte, so a valid
        // character right after a bad lead survives: C3 41 gives U+FFFD, then "A".
        if (n == 0) {
            AppendUtf8(out, kReplacement);
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string FromLatin1(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (const char ch : s)
        AppendUtf8(out, static_cast<unsigned char>(ch));
    return out;
}

std::string FromUtf16(std::string_view s, bool bigEndian)
{
    const auto unit = [&](size_t k) -> char32_t {
        const auto a = static_cast<unsigned char>(s[k]);
        const auto b = static_cast<unsigned char>(s[k + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(s.size() / 2 + s.size() / 8);
    size_t i = 0;
    while (i + 1 < s.size()) {
        char32_t c = unit(i);
        i += 2;
        // A high surrogate combines with a following low one: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < s.size() && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
                i += 2;
            } else {
                // An unpaired high surrogate becomes U+FFFD, and the unit after it is read on its
                // own.
                c = kReplacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    if (i < s.size())  // a stray last byte: half a code unit
        AppendUtf8(out, kReplacement);
    return out;
}

// Lines as TextLines counts them: CR LF is one break.
size_t CountLines(std::string_view text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++n;
    // A last line without a break still counts: "a\nb" is two lines, while "a\n" is one.
    return n + (!text.empty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string DecodeText(std::string bytes, TextEncoding* encoding)
{
    TextEncoding e;
    std::string text;
    const std::string_view b = bytes;
    if (StartsWith(b, "\xEF\xBB\xBF")) {
        e = TextEncoding::Utf8Bom;
        // Valid content after the mark is moved into the result, not copied, once the three mark
        // bytes are erased.
        if (IsValidUtf8(b.substr(3))) {
            bytes.erase(0, 3);
            text = std::move(bytes);
        } else {
            text = RepairUtf8(b.substr(3));
        }
    } else if (StartsWith(b, "\xFF\xFE")) {
        e = TextEncoding::Utf16Le;
        text = FromUtf16(b.substr(2), false);
    } else if (StartsWith(b, "\xFE\xFF")) {
        e = TextEncoding::Utf16Be;
        text = FromUtf16(b.substr(2), true);
    } else if (IsValidUtf8(b)) {
        e = TextEncoding::Utf8;
        text = std::move(bytes);
    } else {
        e = TextEncoding::Latin1;
        text = FromLatin1(b);
    }
    if (encoding)
        *encoding = e;
    return text;
}

// The extents are offsets, not pointers, so they stay right after a TextLines object is moved.
TextLines::TextLines(std::string text) : text_(std::move(text))
{
    const char* const data = text_.data();
    const size_t n = text_.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        // Each CR, LF or CR LF ends a line, so an empty line between two breaks is kept as a
        // zero-length extent.
        lines_.push_back(Extent{start, i - start});
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break forms one more line; text that ends in a break adds no empty line.
    if (start < n)
        lines_.push_back(Extent{start, n - start});
}

TextLines ReadTextLines(const std::string& fileName, TextEncoding* encoding)
{
    // The line count is checked on the decoded text before any extent is built.
    std::string text = DecodeText(ReadInputFile(fileName), encoding);
    // Every line costs an entry of its own: a file of nothing but line breaks must not cost more
    // than the largest spectrum does.
    if (CountLines(text) > kMaxTextLines)
        throw FileError("\"" + fileName + "\" has more than " + std::to_string(kMaxTextLines) +
                        " lines, more than a spectrum of at most " + std::to_string(kMaxSpectrumPoints) +
                        " points needs");
    return TextLines(std::move(text));
}

}  // namespace orvessa
