#include "cli/analyse_command.h"

int main(int argc, char** argv)
{
    return orvessa::RunCommandLine(argc, argv);
}
