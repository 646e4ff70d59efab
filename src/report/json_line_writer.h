#pragma once
// Writes one compact JSON text straight into a string, as nlohmann's dump(-1) of the same values
// would (numbers through nlohmann's own formatter, anything but plain text through its escaping),
// without building the document first: a report of a spectrometer pair holds thousands of values.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// A text as a JSON string, quotes included, escaped as nlohmann escapes it; a byte that is not
// UTF-8 is kept as the escape \udcXX (XX its value: U+DC80 and up, Python's surrogateescape), so
// a Latin-1 file name comes back byte for byte.
std::string JsonText(std::string_view text);

class JsonLineWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The key of the next member; keys are plain text and written as they are.
    JsonLineWriter& Key(std::string_view key);

    void Null();
    void Value(bool v);
    void Value(int32_t v);
    void Value(double v);  // null when not finite, as nlohmann writes it
    void Value(std::string_view v);
    void Value(const char* v) { Value(std::string_view(v)); }
    void Value(const std::string& v) { Value(std::string_view(v)); }
    void Value(const std::vector<std::string>& v);
    void Value(const std::vector<double>& v);

    // The text written, with a final newline: one line of JSON Lines.
    std::string TakeLine();

private:
    void Open(char bracket);
    void Close(char bracket);
    void Separate();  // a comma before every member or element but the first

    std::string out_;
    std::vector<bool> empty_;  // per open object or array: nothing written in it yet
    bool afterKey_ = false;
};

}  // namespace orvessa
