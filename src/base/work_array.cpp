// The scratch array into which number lists are read.
#include <climits>
#include <cstring>
#include <new>

#include "base/base.h"

namespace meshcode {

ErrorCode PrepareWorkArray(WorkArray& work) {
    if (work.numbers) return Ok;
    work.numbers.reset(new (std::nothrow) double[kWorkArrayCapacity]);
    work.capacity = work.numbers ? kWorkArrayCapacity : 0;
    return work.numbers ? Ok : OutOfMemory;
}

ErrorCode GrowWorkArray(WorkArray& work) {
    if (work.capacity > INT_MAX / 2) return OutOfMemory;
    const int capacity = 2 * work.capacity;
    double* grown = new (std::nothrow) double[capacity];
    if (grown == nullptr) return OutOfMemory;
    std::memcpy(grown, work.numbers.get(), sizeof(double) * work.capacity);
    work.numbers.reset(grown);
    work.capacity = capacity;
    return Ok;
}

}  // namespace meshcode
