#include "support/allocation_failures.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/base.h"

namespace meshcode::testing {
namespace {

std::atomic<long> made{0};
std::atomic<long> held{0};
std::atomic<long> failAt{0};  // value of `made` whose allocation fails; 0: none
constexpr int kBlockLog = 64;
std::atomic<long> blockLog[kBlockLog];  // numbers of the last plain-block allocations
std::atomic<long> blocksMade{0};

bool ThisOneFails() {
    const long number = ++made;
    return failAt != 0 && number == failAt;
}

// Called before the block's allocation is counted.
void LogBlock() { blockLog[blocksMade++ % kBlockLog] = made + 1; }

void* Allocate(std::size_t size) {
    if (ThisOneFails()) return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) ++held;
    return block;
}

void Release(void* block) {
    if (block == nullptr) return;
    --held;
    std::free(block);
}

}  // namespace

void FailAllocation(long n) { failAt = n == 0 ? 0 : made + n; }
long AllocationsMade() { return made; }
long AllocationsHeld() { return held; }

int BlockAllocations(long after, long* numbers, int room) {
    int count = 0;
    const long last = blocksMade;
    for (long i = last > kBlockLog ? last - kBlockLog : 0; i < last && count < room; ++i) {
        const long number = blockLog[i % kBlockLog];
        if (number > after) numbers[count++] = number;
    }
    return count;
}

}  // namespace meshcode::testing

// The converter's plain blocks count and fail as operator new does: these
// take the place of the library's (its file defines nothing else). Growing
// a block is an allocation too.
namespace meshcode {

void* AllocateBlock(std::size_t bytes) {
    testing::LogBlock();
    return testing::Allocate(bytes);
}

void* ResizeBlock(void* block, std::size_t bytes) {
    testing::LogBlock();
    if (block == nullptr) return testing::Allocate(bytes);
    if (testing::ThisOneFails()) return nullptr;
    return std::realloc(block, bytes);
}

void ReleaseBlock(void* block) { testing::Release(block); }

}  // namespace meshcode

using meshcode::testing::Allocate;
using meshcode::testing::Release;

void* operator new(std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) {
    void* block = Allocate(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
