// The scratch array into which number lists are read.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/base.h"

namespace meshcode {

static double* AllocateNumbers(std::size_t count) {
    return static_cast<double*>(AllocateBlock(sizeof(double) * count));
}

ErrorCode PrepareWorkArray(WorkArray& work) {
    if (work.numbers) return Ok;
    work.numbers.reset(AllocateNumbers(kWorkArrayCapacity));
    work.capacity = work.numbers ? kWorkArrayCapacity : 0;
    return work.numbers ? Ok : OutOfMemory;
}

// realloc moves a large block by its pages, without a second copy alive.
ErrorCode GrowWorkArray(WorkArray& work) {
    const int limit = WorkArrayLimit(work);
    if (work.capacity >= limit) return WorkArrayFull;
    const int capacity = work.capacity > limit / 2 ? limit : 2 * work.capacity;
    void* grown =
        ResizeBlock(work.numbers.get(), sizeof(double) * static_cast<std::size_t>(capacity));
    if (grown == nullptr) return OutOfMemory;
    static_cast<void>(work.numbers.release());
    work.numbers.reset(static_cast<double*>(grown));
    work.capacity = capacity;
    return Ok;
}

ErrorCode ReserveWorkArray(WorkArray& work, int count) {
    while (work.capacity < count) {
        const ErrorCode code = GrowWorkArray(work);
        if (code != Ok) return code;
    }
    return Ok;
}

double* TakeWorkArrayBlock(WorkArray& work, int count) {
    double* fresh = AllocateNumbers(kWorkArrayCapacity);
    if (fresh == nullptr) return nullptr;
    double* block = work.numbers.release();
    const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(count > 0 ? count : 1);
    // Giving back the unused end keeps the block where it is; a shrink that
    // fails leaves the block whole, which is no failure.
    if (void* shrunk = std::realloc(block, bytes)) block = static_cast<double*>(shrunk);
    work.numbers.reset(fresh);
    work.capacity = kWorkArrayCapacity;
    return block;
}

}  // namespace meshcode
