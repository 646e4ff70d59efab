// Linked into every benchmark program: the process keeps its freed memory for reuse, as
// orvessa-cli and orvessa do from their start, so a stage is timed as the programs run it and not
// with the page faults of memory handed back and taken again between iterations.
#include "base/memory_reuse.h"

namespace {

const bool kKept = [] {
    orvessa::KeepFreedMemoryForReuse();
    return true;
}();

}  // namespace
