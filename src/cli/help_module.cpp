#include "cli/help_module.h"

#include "cli/program_module.h"

#include <ostream>

namespace orvessa {

int RunHelpCommand(const HelpCall& call)
{
    // The manual server's threads run the module's code until the program ends.
    std::string why;
    const auto entry = ProgramEntry<HelpEntry>(call.ExePath, kHelpModuleName, kHelpEntryName, why);
    if (entry == nullptr) {
        *call.Err << "orvessa-cli: the manual and update commands cannot be loaded: " << why << '\n';
        return 1;
    }
    return entry(call);
}

}  // namespace orvessa
