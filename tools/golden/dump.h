#pragma once
#include "corpus.h"

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace orvessa::golden {

// Analyses every entry as orvessa-cli would (an empty settings file, the line files of lineFolder) and
// writes one JSON line per entry: the command line's JSON object and messages, the text report and
// a digest of every signal the windows draw. Every folder of `folders` is written as the name
// paired with it.
void WriteDump(const std::vector<Entry>& entries, const std::string& settingsFile, const std::string& lineFolder,
               const std::vector<std::pair<std::string, std::string>>& folders, std::ostream& out);

}  // namespace orvessa::golden
