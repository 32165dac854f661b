// Large blocks of memory taken from the system in whole pages. A process that starts anew for
// every update meets all of its large memory for the first time, and a fault for each 4 KiB page
// is what such memory costs most; the system can hand a large block over in one step, in large
// pages where it has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace platform {

// Below this size the ordinary heap serves better: its blocks are reused within the process.
inline constexpr size_t kLargeBlockThreshold = size_t{128} << 10;

// A block of at least `bytes` bytes, every one of them zero; null when the system has no room
// for it.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block from AllocateLargeBlock; `bytes` is the size it was asked for. Null is
// ignored.
void FreeLargeBlock(void* block, size_t bytes);

// For containers that may grow large: their large blocks come from the system as above, their
// small ones from the ordinary heap.
template <typename T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename Other>
  explicit LargeBlockAllocator(const LargeBlockAllocator<Other>& /*other*/) noexcept {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    if (count * sizeof(T) < kLargeBlockThreshold) {
      return std::allocator<T>().allocate(count);
    }
    void* block = AllocateLargeBlock(count * sizeof(T));
    if (block == nullptr) {
      throw std::bad_alloc();
    }
    return static_cast<T*>(block);
  }

  void deallocate(T* block, size_t count) noexcept {
    if (count * sizeof(T) < kLargeBlockThreshold) {
      std::allocator<T>().deallocate(block, count);
    } else {
      FreeLargeBlock(block, count * sizeof(T));
    }
  }

  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

}  // namespace platform
