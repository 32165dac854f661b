// The read buffers of handles from OpenFileForReading. The program reads its files a byte at a
// time; served from a buffer, such a read costs a copy instead of a system call.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform::win32 {

inline constexpr uint32_t kReadBufferSize = 64 * 1024;

// The file's bytes that were read ahead and not yet handed out: bytes[next] to bytes[end - 1].
struct ReadBuffer {
  uint32_t next = 0;
  uint32_t end = 0;
  char bytes[kReadBufferSize];
};

// Gives `file` a buffer. Without memory for one, or for a handle value beyond the table, the
// handle is read without a buffer, which is slower but answers the same bytes.
void AttachReadBuffer(HANDLE file);

// Drops the buffer, with whatever was read ahead; called before the handle is closed, so that a
// handle of the same value opened later starts without it.
void DetachReadBuffer(HANDLE file);

// The buffer of `file`; null when it has none.
ReadBuffer* ReadBufferOf(HANDLE file);

// Both read up to `count` bytes into `bytes`, adding what they read to *bytesRead and stopping
// early only at the end of the file; 0, or the system's error number of a failed read.
DWORD ReadUnbuffered(HANDLE file, char* bytes, uint32_t count, uint32_t* bytesRead);
DWORD ReadBuffered(ReadBuffer& buffer, HANDLE file, char* bytes, uint32_t count,
                   uint32_t* bytesRead);

}  // namespace platform::win32
