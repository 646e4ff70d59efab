/*
 * Opens the module at ProgramModulePath and looks up one entry in it. On failure, why holds the
 * loader's error text, or the module path when there is none.
 */
#include "cli/program_module.h"

#include "base/file_names.h"

#include <dlfcn.h>

namespace orvessa {

void* FindProgramEntry(const std::string& exePath, const char* moduleName, const char* entryName, std::string& why)
{
    const std::string path = ProgramModulePath(exePath, moduleName);
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = module != nullptr ? ::dlsym(module, entryName) : nullptr;
    if (entry == nullptr) {
        const char* failure = ::dlerror();
        why = failure ? failure : path;
    }
    return entry;
}

}  // namespace orvessa
