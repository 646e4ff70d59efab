#include "base/memory_reuse.h"
#include "cli/analyse_command.h"

int main(int argc, char** argv)
{
    // Runs before RunCommandLine, so it applies to the whole command.
    orvessa::KeepFreedMemoryForReuse();
    return orvessa::RunCommandLine(argc, argv);
}
