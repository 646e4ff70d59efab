#include "gui/application.h"

int main(int argc, char* argv[])
{
    return RunOrvessa(argc, argv);
}
