#pragma once

namespace orvessa {

// Keeps memory that was freed inside the process for the next file instead of handing it back to
// the system: every file of a batch allocates and frees the same few megabytes, and memory handed
// back comes again as fresh zeroed pages, one page fault each (a third of a batch's time). Peak
// memory is unchanged, since the memory kept is what the largest file needed. Called once at the
// start of a program; it does nothing where the C library is not glibc.
void KeepFreedMemoryForReuse();

}  // namespace orvessa
