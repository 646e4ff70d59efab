#include "gui/application.h"

int main(int argc, char* argv[])
{
    return orvessa::RunOrvessa(argc, argv);
}
