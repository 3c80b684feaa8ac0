// The run-wide scratch array into which number lists are read.
#include <new>

#include "driver/run.h"

namespace meshcode {

ErrorCode PrepareWorkArray(Run& run) {
    if (run.workArray) return Ok;
    run.workArray.reset(new (std::nothrow) double[kWorkArrayCapacity]);
    return run.workArray ? Ok : OutOfMemory;
}

}  // namespace meshcode
