// Every operator new of the test binary goes through a counting replacement,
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

}  // namespace meshcode::testing
