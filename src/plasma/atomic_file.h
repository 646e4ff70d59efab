#pragma once
// The file of the atomic data ("atomic-data.bin" in the folder of the line files): written at set-up
// by orvessa-atomicdb from the NIST tables, read when the plasma model is first needed. Reading
// checks everything it holds (counts, finite and plausible values, the order of the lines), so a
// damaged file is refused, never used.
#include "plasma/atomic_data.h"

#include <string>
#include <string_view>

namespace orvessa {

// The name of the file in the folder of the line files.
inline constexpr const char* kAtomicDataFile = "atomic-data.bin";

std::string WriteAtomicData(const AtomicData& data);
// Raises FileError naming `name` and what is wrong.
AtomicData ReadAtomicData(std::string_view bytes, const std::string& name);
// Reads the file; raises FileError when it is missing, damaged or no regular file.
AtomicData LoadAtomicData(const std::string& fileName);

}  // namespace orvessa
