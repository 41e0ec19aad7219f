#pragma once
// Counts the allocations of this test binary between start and stop, to
// prove that what runs every frame allocates nothing.
#include <cstddef>

void startCountingAllocations();
size_t stopCountingAllocations(); // the count since the start
