#include <windows.h>

#include "platform/heap.h"

namespace platform {

// The system hands the block over zeroed, and its pages are given memory only as they are first
// touched, so room that is never used costs nothing but address space.
void* AllocateLargeBlock(size_t bytes) {
  if (bytes == 0) {
    return nullptr;
  }
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeLargeBlock(void* block, size_t /*bytes*/) {
  if (block != nullptr) {
    VirtualFree(block, 0, MEM_RELEASE);
  }
}

}  // namespace platform
