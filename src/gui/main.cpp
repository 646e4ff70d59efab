/*
 * Program entry: calls KeepFreedMemoryForReuse before anything else, then returns RunOrvessa's
 * exit code.
 */
#include "base/memory_reuse.h"
#include "gui/application.h"

int main(int argc, char* argv[])
{
    orvessa::KeepFreedMemoryForReuse();
    return orvessa::RunOrvessa(argc, argv);
}
