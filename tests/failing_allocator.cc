/*
 * Replaces the global operator new and delete so that a test can make a chosen allocation fail.
 * The forms of new lead to allocate, which counts down the shared counter and then takes memory
 * from malloc or aligned_alloc; the forms of delete hand it to free, which accepts blocks from
 * both. The counter is defined even where the replacements are not built.
 */
#include "failing_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

std::atomic<long> failing_allocator::allocationsLeft{-1};

#if !FAILING_ALLOCATOR_UNAVAILABLE

namespace {

void* allocate(std::size_t size, std::size_t alignment) {
  // fetch_sub returns the old value: from 2, two allocations pass, the third finds 0 and throws,
  // and the counter rests at -1, so later ones pass again. The load before it keeps a negative
  // counter from sinking further with every allocation.
  if (failing_allocator::allocationsLeft.load(std::memory_order_relaxed) >= 0 &&
      failing_allocator::allocationsLeft.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would be taken below for a lack of memory.
  if (size == 0) size = 1;
  // aligned_alloc gets a size rounded up to a multiple of the alignment: 100 bytes at 64 become
  // 128.
  void* memory = alignment <= alignof(std::max_align_t)
                     ? std::malloc(size)
                     : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
// The nothrow forms too (std::stable_sort's buffer takes one), so that every
// block this file's delete frees came from its own new.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the program, so a counted failure turns
  // into null here.
  try {
    return allocate(size, alignof(std::max_align_t));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

#endif
