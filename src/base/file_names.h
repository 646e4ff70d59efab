#pragma once
#include <string>

namespace orvessa {

// ASCII letters in lower case, other bytes as they are (so positions stay those of the input).
std::string LowerAscii(std::string text);
// Whether the file name's extension, letter case ignored, is `extension` (".csv").
bool HasExtension(const std::string& fileName, const std::string& extension);
// The name without its folder.
std::string NameWithoutFolder(const std::string& fileName);
// Whether a regular file (or a link to one) of that name exists.
bool IsRegularFile(const std::string& fileName);
// Where a module loaded by the program at exePath is: beside it (the build tree), else in
// ../lib/orvessa/ (an installed package); the first when neither exists.
std::string ProgramModulePath(const std::string& exePath, const std::string& moduleName);

}  // namespace orvessa
