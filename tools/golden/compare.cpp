/*
 * Reads two dumps of one JSON object per line, keyed by each object's "name", and compares them
 * entry by entry. ReadDump returns the entries by name and also fills the order in which the names
 * appeared, so CompareDumps reports missing entries in the expected file's order and new ones in
 * the actual file's order. One Differ serves every entry: Compare resets its name and count before
 * walking, so the cap on listed differences starts afresh for each entry. Walk descends objects
 * and arrays while building a slash-separated path, and Note both counts and prints.
 */
#include "compare.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>

namespace orvessa::golden {

namespace {

using json = nlohmann::ordered_json;

// At most this many differences are listed per entry; the count says how many there were.
constexpr int kListed = 12;

// Blank lines are skipped; a line that is not JSON, or that lacks a string "name", makes parse or
// at throw, which ends the whole comparison. A name on two lines keeps the later object in the map
// but is pushed to the order once per line.
std::map<std::string, json> ReadDump(const std::string& file, std::vector<std::string>& order)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    std::map<std::string, json> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        json entry = json::parse(line);
        const std::string name = entry.at("name").get<std::string>();
        order.push_back(name);
        entries[name] = std::move(entry);
    }
    return entries;
}

class Differ {
public:
    Differ(double tolerance, std::ostream& report) : tolerance_(tolerance), report_(report) {}

    // Returns the entry's total number of differences, listed or not. Past kListed, one summary
    // line gives the rest: 15 differences print 12 lines and then "3 more differences".
    int Compare(const std::string& name, const json& expected, const json& actual)
    {
        name_ = name;
        count_ = 0;
        Walk("", expected, actual);
        if (count_ > kListed)
            report_ << name_ << ": " << count_ - kListed << " more differences\n";
        return count_;
    }

private:
    // Every difference is counted, but only the first kListed are printed; each value is shown as
    // compact JSON, cut to 157 characters plus "..." when it is longer than 160.
    void Note(const std::string& path, const json& expected, const json& actual)
    {
        if (++count_ > kListed)
            return;
        auto shown = [](const json& v) {
            std::string text = v.dump();
            return text.size() > 160 ? text.substr(0, 157) + "..." : text;
        };
        report_ << name_ << ": " << path << ": " << shown(expected) << " -> " << shown(actual) << '\n';
    }

    // Two integers compare exactly, so large counts are never rounded through double. Any other
    // pair passes when the two values are equal or both are NaN, or else when their distance is
    // within tolerance times the larger magnitude. With tolerance 1e-6, 1000 and 1000.0009 match
    // (0.0009 <= 0.001), but 1000 and 1000.002 don't. At tolerance 0 only equal values pass.
    bool SameNumber(const json& a, const json& b) const
    {
        if (a.is_number_integer() && b.is_number_integer())
            return a == b;
        const double x = a.get<double>();
        const double y = b.get<double>();
        if (x == y || (std::isnan(x) && std::isnan(y)))
            return true;
        return std::abs(x - y) <= tolerance_ * std::max(std::abs(x), std::abs(y));
    }

    // Numbers are checked before types, so an integer and a float of the same value count as
    // equal. Keys present on one side only are noted against the text "(missing)". Arrays of
    // different lengths note both sizes, then compare only the indices both arrays have. Strings,
    // booleans and null fall through to plain equality.
    void Walk(const std::string& path, const json& expected, const json& actual)
    {
        if (expected.is_number() && actual.is_number()) {
            if (!SameNumber(expected, actual))
                Note(path, expected, actual);
            return;
        }
        if (expected.type() != actual.type()) {
            Note(path, expected, actual);
            return;
        }
        if (expected.is_object()) {
            for (const auto& [key, value] : expected.items()) {
                // Hashes tell bit-identical signals apart; a tolerant comparison goes by the sums.
                if (key == "hash" && tolerance_ > 0)
                    continue;
                if (!actual.contains(key))
                    Note(path + "/" + key, value, json("(missing)"));
                else
                    Walk(path + "/" + key, value, actual.at(key));
            }
            for (const auto& [key, value] : actual.items())
                if (!expected.contains(key))
                    Note(path + "/" + key, json("(missing)"), value);
            return;
        }
        if (expected.is_array()) {
            if (expected.size() != actual.size())
                Note(path + " (size)", expected.size(), actual.size());
            for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
                Walk(path + "/" + std::to_string(i), expected[i], actual[i]);
            return;
        }
        if (expected != actual)
            Note(path, expected, actual);
    }

    double tolerance_;
    std::ostream& report_;
    // Both belong to the entry being compared and are reset by Compare.
    std::string name_;
    int count_ = 0;
};

}  // namespace

// An entry adds one to the count however many differences it has, and a missing or new entry adds
// one as well. When nothing differs, the summary gives the number of distinct expected names.
bool CompareDumps(const std::string& expectedFile, const std::string& actualFile, double tolerance,
                  std::ostream& report)
{
    std::vector<std::string> expectedOrder, actualOrder;
    const auto expected = ReadDump(expectedFile, expectedOrder);
    const auto actual = ReadDump(actualFile, actualOrder);
    Differ differ(tolerance, report);
    int entries = 0;
    for (const std::string& name : expectedOrder) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            report << name << ": missing\n";
            ++entries;
        } else if (differ.Compare(name, expected.at(name), found->second) > 0) {
            ++entries;
        }
    }
    for (const std::string& name : actualOrder)
        if (!expected.contains(name)) {
            report << name << ": new\n";
            ++entries;
        }
    report << (entries == 0 ? "The dumps agree: " : "The dumps differ in ")
           << (entries == 0 ? expected.size() : entries) << " entries\n";
    return entries == 0;
}

}  // namespace orvessa::golden
