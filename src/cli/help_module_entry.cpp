// The entry of orvessa-cli-help.so, the module of the manual and update commands.
#include "cli/help_commands.h"
#include "cli/help_module.h"

extern "C" __attribute__((visibility("default"))) int OrvessaCliHelp(const orvessa::HelpCall& call)
{
    const orvessa::CliOptions& o = *call.Options;
    if (o.Manual.Requested)
        return orvessa::RunManual(o.Manual, call.ExePath, *call.Out, *call.Err);
    return orvessa::RunCheckUpdate(o.CheckUpdate, call.SettingsFile, *call.Out, *call.Err);
}
