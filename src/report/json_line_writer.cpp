#include "report/json_line_writer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace orvessa {

namespace {

// Text that nlohmann writes unchanged between its quotes: printable ASCII without quote or
// backslash. Anything else (control characters, UTF-8, invalid bytes) goes through its escaping.
bool IsPlain(std::string_view text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// The length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates, none
// above U+10FFFF), or 0 when the byte there starts none.
size_t Utf8SequenceAt(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
    const auto follows = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool second = lead == 0xE0 ? follows(1, 0xA0) : lead == 0xED ? follows(1, 0x80, 0x9F) : follows(1);
        return second && follows(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool second = lead == 0xF0 ? follows(1, 0x90) : lead == 0xF4 ? follows(1, 0x80, 0x8F) : follows(1);
        return second && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

// A valid UTF-8 text between quotes, escaped as nlohmann escapes it.
void AppendEscaped(std::string& out, std::string_view text)
{
    const std::string quoted = nlohmann::ordered_json(std::string(text)).dump(-1, ' ', false);
    out.append(quoted, 1, quoted.size() - 2);
}

}  // namespace

std::string JsonText(std::string_view text)
{
    std::string out = "\"";
    size_t run = 0;  // start of the valid text not yet written
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = Utf8SequenceAt(text, i); n > 0) {
            i += n;
            continue;
        }
        // A byte that is no UTF-8 (a Latin-1 file name): kept as the code point U+DC80 + byte, the
        // escape by which Python's surrogateescape gives the same bytes back.
        AppendEscaped(out, text.substr(run, i - run));
        static constexpr char kHex[] = "0123456789abcdef";
        const auto b = static_cast<unsigned char>(text[i]);
        out += "\\udc";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        run = ++i;
    }
    AppendEscaped(out, text.substr(run));
    out += '"';
    return out;
}

void JsonLineWriter::Separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) {
        if (!empty_.back())
            out_ += ',';
        empty_.back() = false;
    }
}

void JsonLineWriter::Open(char bracket)
{
    Separate();
    out_ += bracket;
    empty_.push_back(true);
}

void JsonLineWriter::Close(char bracket)
{
    out_ += bracket;
    empty_.pop_back();
}

JsonLineWriter& JsonLineWriter::Key(std::string_view key)
{
    Separate();
    out_ += '"';
    out_ += key;
    out_ += "\":";
    afterKey_ = true;
    return *this;
}

void JsonLineWriter::Null()
{
    Separate();
    out_ += "null";
}

void JsonLineWriter::Value(bool v)
{
    Separate();
    out_ += v ? "true" : "false";
}

void JsonLineWriter::Value(int32_t v)
{
    Separate();
    std::array<char, 16> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), v).ptr;
    out_.append(text.data(), end);
}

void JsonLineWriter::Value(double v)
{
    Separate();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    std::array<char, 64> text{};
    char* end = nlohmann::detail::to_chars(text.data(), text.data() + text.size(), v);
    out_.append(text.data(), end);
}

void JsonLineWriter::Value(std::string_view v)
{
    Separate();
    if (IsPlain(v)) {
        out_ += '"';
        out_ += v;
        out_ += '"';
        return;
    }
    out_ += JsonText(v);
}

void JsonLineWriter::Value(const std::vector<std::string>& v)
{
    BeginArray();
    for (const std::string& s : v)
        Value(s);
    EndArray();
}

void JsonLineWriter::Value(const std::vector<double>& v)
{
    BeginArray();
    for (const double x : v)
        Value(x);
    EndArray();
}

std::string JsonLineWriter::TakeLine()
{
    out_ += '\n';
    std::string line = std::move(out_);
    out_.clear();
    empty_.clear();
    afterKey_ = false;
    return line;
}

}  // namespace orvessa
