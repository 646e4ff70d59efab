#include "cli/help_module.h"

#include <dlfcn.h>
#include <filesystem>
#include <ostream>

namespace orvessa {

std::string HelpModulePath(const std::string& exePath)
{
    const std::filesystem::path folder = std::filesystem::path(exePath).parent_path();
    const std::filesystem::path beside = folder / kHelpModuleName;
    const std::filesystem::path installed = folder / ".." / "lib" / "orvessa" / kHelpModuleName;
    std::error_code ec;
    if (!std::filesystem::exists(beside, ec) && std::filesystem::exists(installed, ec))
        return installed.lexically_normal().string();
    return beside.string();
}

int RunHelpCommand(const HelpCall& call)
{
    const std::string path = HelpModulePath(call.ExePath);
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
