// Reading through the handle's read buffer. Everything a read passes through lies in this one
// file, so that a one-byte read served from the buffer takes no further call.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/posix/file_descriptors.h"
#include "platform/posix/file_read_buffers.h"
#include "platform/posix/system_errors.h"

namespace platform {
namespace posix {
namespace {

// The file's bytes that were read ahead and not yet handed out: bytes[next] to bytes[end - 1].
struct ReadBuffer {
  uint32_t next = 0;
  uint32_t end = 0;
  char bytes[kReadBufferSize];
};

// Indexed by descriptor, so that finding a handle's buffer takes no lock and no search: a
// byte-at-a-time reader asks for it once per byte. One thread at a time reads a handle.
constexpr int kBufferedDescriptors = 4096;

std::atomic<ReadBuffer*> buffers[kBufferedDescriptors];

bool InTable(int descriptor) {
  return descriptor >= 0 && descriptor < kBufferedDescriptors;
}

ReadBuffer* ReadBufferOf(int descriptor) {
  return InTable(descriptor) ? buffers[descriptor].load(std::memory_order_acquire) : nullptr;
}

// One read(2), repeated when a signal interrupts it; the count, or -1 with errno set.
ssize_t ReadOnce(int descriptor, char* bytes, uint32_t count) {
  ssize_t length = 0;
  do {
    length = read(descriptor, bytes, count);
  } while (length < 0 && errno == EINTR);
  return length;
}

// Both read up to `count` bytes into `bytes`, adding what they read to *bytesRead and stopping
// early only at the end of the file; 0, or the errno of a failed read.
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

// Any read, with the checks of its arguments.
[[gnu::noinline]] bool ReadAnyRequest(FileHandle file, void* buffer, uint32_t count,
                                      uint32_t* bytesRead) {
  if (bytesRead != nullptr) {
    *bytesRead = 0;
  }
  const std::optional<int> descriptor = DescriptorOf(file);
  if (!descriptor) {
    return false;
  }
  if (bytesRead == nullptr || (buffer == nullptr && count > 0)) {
    return FailWith(error_code::kInvalidParameter);
  }
  auto* bytes = static_cast<char*>(buffer);
  ReadBuffer* const readBuffer = ReadBufferOf(*descriptor);
  const int failure = readBuffer == nullptr
                          ? ReadUnbuffered(*descriptor, bytes, count, bytesRead)
                          : ReadBuffered(*readBuffer, *descriptor, bytes, count, bytesRead);
  if (failure != 0) {
    FailTransfer(*descriptor, failure, error_code::kReadFault);
    return false;
  }
  return true;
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

}  // namespace posix

// The byte-at-a-time reader's case is answered here, from the buffer, with nothing to save
// and no call; everything else takes the general way.
bool ReadFromFile(FileHandle file, void* buffer, uint32_t count, uint32_t* bytesRead) {
  if (count == 1 && buffer != nullptr && bytesRead != nullptr) {
    posix::ReadBuffer* const readBuffer =
        file >= 0 && file <= INT_MAX ? posix::ReadBufferOf(static_cast<int>(file)) : nullptr;
    if (readBuffer != nullptr && readBuffer->next < readBuffer->end) {
      *static_cast<char*>(buffer) = readBuffer->bytes[readBuffer->next++];
      *bytesRead = 1;
      return true;
    }
  }
  return posix::ReadAnyRequest(file, buffer, count, bytesRead);
}

}  // namespace platform
