#include "cli/analyse_command.h"

int main(int argc, char** argv)
{
    return RunCommandLine(argc, argv);
}
