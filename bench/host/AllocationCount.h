#pragma once
// The number of heap allocations (operator new) the process has made.

long allocationCount();
