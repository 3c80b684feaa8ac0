#include "support/allocation_failures.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace meshcode::testing {
namespace {

std::atomic<long> made{0};
std::atomic<long> held{0};
std::atomic<long> failAt{0};  // value of `made` whose allocation fails; 0: none

void* Allocate(std::size_t size) {
    const long number = ++made;
    if (failAt != 0 && number == failAt) return nullptr;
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

}  // namespace meshcode::testing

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
