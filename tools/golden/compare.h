#pragma once
#include <iosfwd>
#include <string>

namespace orvessa::golden {

// Compares two dumps entry by entry and value by value and reports every difference with its path.
// With a tolerance, numbers that differ by at most that much relative count as equal and the
// signals' hashes are not compared. Returns whether the dumps agree.
bool CompareDumps(const std::string& expectedFile, const std::string& actualFile, double tolerance,
                  std::ostream& report);

}  // namespace orvessa::golden
