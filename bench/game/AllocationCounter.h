#pragma once
// Heap allocations made by the calling thread, counted by the process's own
// operator new. With tracing on, the stacks of that thread's next
// allocations are kept, so a benchmark can show where a frame's allocations
// come from.

namespace benchgame {

long allocations();

// Starts keeping the stacks of the allocations that follow (at most a few
// dozen); stops when off.
void traceAllocations(bool on);
// Writes the kept stacks to stderr under title (addresses; resolve with
// addr2line) and forgets them; a null title only forgets them.
void printAllocationTrace(const char* title);

} // namespace benchgame
