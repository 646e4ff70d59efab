#include "cli/help_module.h"

#include "base/file_names.h"

#include <dlfcn.h>
#include <ostream>

namespace orvessa {

int RunHelpCommand(const HelpCall& call)
{
    const std::string path = ProgramModulePath(call.ExePath, kHelpModuleName);
    // Never closed: the manual server's threads run the module's code until the program ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* failure = nullptr;
    HelpEntry entry = nullptr;
    if (module == nullptr)
        failure = ::dlerror();
    else if ((entry = reinterpret_cast<HelpEntry>(::dlsym(module, kHelpEntryName))) == nullptr)
        failure = ::dlerror();
    if (entry == nullptr) {
        *call.Err << "orvessa-cli: the manual and update commands cannot be loaded: "
                  << (failure ? failure : path.c_str()) << '\n';
        return 1;
    }
    return entry(call);
}

}  // namespace orvessa
