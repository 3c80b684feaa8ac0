// Plain blocks of memory (the work array, blocks of points). Only these
// three functions live in this file: a test binary that defines them itself
// links its own in place of this file, and so can make one fail as it makes
// an operator new fail.
#include <cstdlib>

#include "base/base.h"

namespace meshcode {

void* AllocateBlock(std::size_t bytes) { return std::malloc(bytes); }

void* ResizeBlock(void* block, std::size_t bytes) { return std::realloc(block, bytes); }

void ReleaseBlock(void* block) { std::free(block); }

}  // namespace meshcode
