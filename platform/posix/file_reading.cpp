#include "platform/posix/file_read_buffers.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace platform::posix {
namespace {

// Indexed by descriptor, so that finding a handle's buffer takes no lock and no search: a
// byte-at-a-time reader asks for it once per byte.
constexpr int kBufferedDescriptors = 4096;

std::atomic<ReadBuffer*> buffers[kBufferedDescriptors];

bool InTable(int descriptor) {
  return descriptor >= 0 && descriptor < kBufferedDescriptors;
}

// One read(2), repeated when a signal interrupts it; the count, or -1 with errno set.
ssize_t ReadOnce(int descriptor, char* bytes, uint32_t count) {
  ssize_t length = 0;
  do {
    length = read(descriptor, bytes, count);
  } while (length < 0 && errno == EINTR);
  return length;
}

}  // namespace

void AttachReadBuffer(int descriptor) {
  if (!InTable(descriptor)) {
    return;
  }
  delete buffers[descriptor].exchange(new (std::nothrow) ReadBuffer, std::memory_order_acq_rel);
}

void DetachReadBuffer(int descriptor) {
  if (InTable(descriptor)) {
    delete buffers[descriptor].exchange(nullptr, std::memory_order_acq_rel);
  }
}

ReadBuffer* ReadBufferOf(int descriptor) {
  return InTable(descriptor) ? buffers[descriptor].load(std::memory_order_acquire) : nullptr;
}

int ReadUnbuffered(int descriptor, char* bytes, uint32_t count, uint32_t* bytesRead) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t length = ReadOnce(descriptor, bytes + done, count - done);
    if (length < 0) {
      const int failure = errno;
      *bytesRead += done;
      return failure;
    }
    if (length == 0) {
      break;
    }
    done += static_cast<uint32_t>(length);
  }
  *bytesRead += done;
  return 0;
}

int ReadBuffered(ReadBuffer& buffer, int descriptor, char* bytes, uint32_t count,
                 uint32_t* bytesRead) {
  uint32_t done = 0;
  while (done < count) {
    if (buffer.next == buffer.end) {
      // What fills the buffer or more goes straight to the caller: copying it adds nothing.
      if (count - done >= kReadBufferSize) {
        *bytesRead += done;
        return ReadUnbuffered(descriptor, bytes + done, count - done, bytesRead);
      }
      const ssize_t length = ReadOnce(descriptor, buffer.bytes, kReadBufferSize);
      if (length <= 0) {
        const int failure = length < 0 ? errno : 0;
        *bytesRead += done;
        return failure;
      }
      buffer.next = 0;
      buffer.end = static_cast<uint32_t>(length);
    }
    const uint32_t taken = std::min(count - done, buffer.end - buffer.next);
    std::memcpy(bytes + done, buffer.bytes + buffer.next, taken);
    buffer.next += taken;
    done += taken;
  }
  *bytesRead += done;
  return 0;
}

}  // namespace platform::posix
