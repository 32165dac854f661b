#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/heap.h"

namespace platform {
namespace {

// The size of a large page on the machines this layer runs on. A block is mapped in whole large
// pages, aligned to them, so the kernel can give it large pages when it has them to give.
constexpr size_t kLargePage = size_t{2} << 20;

size_t MappedSize(size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* AllocateLargeBlock(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargePage) {
    return nullptr;
  }
  const size_t size = MappedSize(bytes);
  // Mapped with a large page to spare, then trimmed to a large-page boundary at both ends.
  const size_t reach = size + kLargePage;
  void* mapped = mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    return nullptr;
  }
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
  if (aligned > start) {
    munmap(mapped, aligned - start);
  }
  const size_t tail = start + reach - (aligned + size);
  if (tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + size), tail);
  }
  void* block = reinterpret_cast<void*>(aligned);
  // A request the kernel may decline (no large pages to give); the block is whole and zero
  // either way. Memory is taken only as it is first written, a large page at a time, so room
  // that is never used costs nothing.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block, size_t bytes) {
  if (block != nullptr) {
    munmap(block, MappedSize(bytes));
  }
}

}  // namespace platform
