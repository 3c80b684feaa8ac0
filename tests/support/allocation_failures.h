// Every operator new of the test binary, and every plain block the converter
// allocates or grows (AllocateBlock, ResizeBlock), goes through a counting replacement,
// so a test can make one chosen allocation fail and can see whether what a
// call took was all given back.
#pragma once

namespace meshcode::testing {

// The `n`-th allocation from now fails (std::bad_alloc, or nullptr for the
// nothrow forms); 0 disarms.
void FailAllocation(long n);
// Allocations made since the binary started.
long AllocationsMade();
// Blocks allocated and not yet deleted.
long AllocationsHeld();
// The numbers (as AllocationsMade counts) of the plain-block allocations
// and growths made after allocation `after`, at most `room` of them (the
// last 64 are remembered); their count.
int BlockAllocations(long after, long* numbers, int room);

}  // namespace meshcode::testing
