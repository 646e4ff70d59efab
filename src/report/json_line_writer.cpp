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

}  // namespace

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
    out_ +=
        nlohmann::ordered_json(std::string(v)).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
