/*
 * Replaces the global operator new and delete with versions over malloc and free, adding one to a
 * shared atomic counter per request. The count rises before the memory is asked for, so failed
 * requests count too, and freeing never lowers it. CountAllocations reads it before and after a
 * frame and takes the difference.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed order is enough: only the number matters, and no other data is published through it.
std::atomic<uint64_t> count{0};

void* Allocate(std::size_t n) {
    count.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory here, so an empty request
    // takes one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    count.fetch_add(1, std::memory_order_relaxed);
    std::size_t al = std::size_t(a);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at 64 become 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

uint64_t AllocationCount() { return count.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
// Must return null on failure. Going through Allocate would throw inside a noexcept function and
// end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
// free takes memory from malloc and aligned_alloc alike, so every form of delete can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
