#pragma once
// Heap allocations made by this process, counted by its own operator new.

namespace benchgame {

long allocations();

} // namespace benchgame
