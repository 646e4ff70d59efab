#pragma once
// The modules of the program (beside its executable, or in lib/orvessa/ of an installed one) that
// orvessa-cli loads only when a command needs them: the manual and update commands, the PDF report,
// the map pictures.
#include <string>

namespace orvessa {

// Loads the module and finds its entry. A loaded module is never closed: threads it starts may
// outlive the call. Null, with the loader's reason (or the module's path) in `why`, when it cannot.
void* FindProgramEntry(const std::string& exePath, const char* moduleName, const char* entryName, std::string& why);

template <typename Entry>
Entry ProgramEntry(const std::string& exePath, const char* moduleName, const char* entryName, std::string& why)
{
    return reinterpret_cast<Entry>(FindProgramEntry(exePath, moduleName, entryName, why));
}

}  // namespace orvessa
