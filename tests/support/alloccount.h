#pragma once
// Watches the allocations of a test binary between start and stop, to prove
// that what runs every frame allocates nothing, or that a reader refuses a
// huge size before allocating it. A binary that links this gets its
// operator new and delete from here (malloc and free).
#include <cstddef>

struct AllocationCount {
    size_t count = 0;   // allocations since the start
    size_t largest = 0; // the largest of them, in bytes
};

void startCountingAllocations();
AllocationCount stopCountingAllocations();
