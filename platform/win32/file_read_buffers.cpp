#include "platform/win32/file_read_buffers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace platform::win32 {
namespace {

// Indexed by handle value, so that finding a handle's buffer takes no lock and no search: a
// byte-at-a-time reader asks for it once per byte. Handle values are multiples of four and stay
// small in a process that holds a few files open.
constexpr uintptr_t kHandleStep = 4;
constexpr uintptr_t kBufferedHandles = 16384;

std::atomic<ReadBuffer*> buffers[kBufferedHandles];

std::atomic<ReadBuffer*>* SlotOf(HANDLE file) {
  const auto value = reinterpret_cast<uintptr_t>(file);
  if (value % kHandleStep != 0 || value / kHandleStep >= kBufferedHandles) {
    return nullptr;
  }
  return &buffers[value / kHandleStep];
}

// One ReadFile; false with the system's error number in *failure.
bool ReadOnce(HANDLE file, char* bytes, uint32_t count, DWORD* length, DWORD* failure) {
  if (ReadFile(file, bytes, count, length, nullptr)) {
    return true;
  }
  *failure = GetLastError();
  return false;
}

}  // namespace

void AttachReadBuffer(HANDLE file) {
  if (std::atomic<ReadBuffer*>* slot = SlotOf(file)) {
    delete slot->exchange(new (std::nothrow) ReadBuffer, std::memory_order_acq_rel);
  }
}

void DetachReadBuffer(HANDLE file) {
  if (std::atomic<ReadBuffer*>* slot = SlotOf(file)) {
    delete slot->exchange(nullptr, std::memory_order_acq_rel);
  }
}

ReadBuffer* ReadBufferOf(HANDLE file) {
  std::atomic<ReadBuffer*>* slot = SlotOf(file);
  return slot != nullptr ? slot->load(std::memory_order_acquire) : nullptr;
}

DWORD ReadUnbuffered(HANDLE file, char* bytes, uint32_t count, uint32_t* bytesRead) {
  uint32_t done = 0;
  while (done < count) {
    DWORD length = 0;
    DWORD failure = 0;
    if (!ReadOnce(file, bytes + done, count - done, &length, &failure)) {
      *bytesRead += done;
      return failure;
    }
    if (length == 0) {
      break;
    }
    done += length;
  }
  *bytesRead += done;
  return 0;
}

DWORD ReadBuffered(ReadBuffer& buffer, HANDLE file, char* bytes, uint32_t count,
                   uint32_t* bytesRead) {
  uint32_t done = 0;
  while (done < count) {
    if (buffer.next == buffer.end) {
      // What fills the buffer or more goes straight to the caller: copying it adds nothing.
      if (count - done >= kReadBufferSize) {
        *bytesRead += done;
        return ReadUnbuffered(file, bytes + done, count - done, bytesRead);
      }
      DWORD length = 0;
      DWORD failure = 0;
      if (!ReadOnce(file, buffer.bytes, kReadBufferSize, &length, &failure) || length == 0) {
        *bytesRead += done;
        return failure;
      }
      buffer.next = 0;
      buffer.end = length;
    }
    const uint32_t taken = std::min(count - done, buffer.end - buffer.next);
    std::memcpy(bytes + done, buffer.bytes + buffer.next, taken);
    buffer.next += taken;
    done += taken;
  }
  *bytesRead += done;
  return 0;
}

}  // namespace platform::win32
