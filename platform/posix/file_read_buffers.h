// The read buffers of handles from OpenFileForReading. The program reads its files a byte at a
// time; served from a buffer, such a read costs a copy instead of a system call.
#pragma once

#include <cstdint>

namespace platform::posix {

inline constexpr uint32_t kReadBufferSize = 64 * 1024;

// The file's bytes that were read ahead and not yet handed out: bytes[next] to bytes[end - 1].
struct ReadBuffer {
  uint32_t next = 0;
  uint32_t end = 0;
  char bytes[kReadBufferSize];
};

// Gives `descriptor` a buffer. Without memory for one, or for a descriptor number beyond the
// table, the descriptor is read without a buffer, which is slower but answers the same bytes.
void AttachReadBuffer(int descriptor);

// Drops the buffer, with whatever was read ahead; called before the descriptor is closed, so
// that a descriptor of the same number opened later starts without it.
void DetachReadBuffer(int descriptor);

// The buffer of `descriptor`; null when it has none.
ReadBuffer* ReadBufferOf(int descriptor);

// Both read up to `count` bytes into `bytes`, adding what they read to *bytesRead and stopping
// early only at the end of the file; 0, or the errno of a failed read.
int ReadUnbuffered(int descriptor, char* bytes, uint32_t count, uint32_t* bytesRead);
int ReadBuffered(ReadBuffer& buffer, int descriptor, char* bytes, uint32_t count,
                 uint32_t* bytesRead);

}  // namespace platform::posix
