// The run-wide scratch array into which number lists are read.
#include <climits>
#include <cstring>
#include <new>

#include "base/run.h"

namespace meshcode {

ErrorCode PrepareWorkArray(Run& run) {
    if (run.workArray) return Ok;
    run.workArray.reset(new (std::nothrow) double[kWorkArrayCapacity]);
    run.workCapacity = run.workArray ? kWorkArrayCapacity : 0;
    return run.workArray ? Ok : OutOfMemory;
}

ErrorCode GrowWorkArray(Run& run) {
    if (run.workCapacity > INT_MAX / 2) return OutOfMemory;
    const int capacity = 2 * run.workCapacity;
    double* grown = new (std::nothrow) double[capacity];
    if (grown == nullptr) return OutOfMemory;
    std::memcpy(grown, run.workArray.get(), sizeof(double) * run.workCapacity);
    run.workArray.reset(grown);
    run.workCapacity = capacity;
    return Ok;
}

}  // namespace meshcode
