// The read buffers of handles from OpenFileForReading. The program reads its files a byte at a
// time; served from a buffer, such a read costs a copy instead of a system call.
#pragma once

#include <cstdint>

namespace platform::posix {

inline constexpr uint32_t kReadBufferSize = 64 * 1024;

// Gives `descriptor` a buffer. Without memory for one, or for a descriptor number beyond the
// table, the descriptor is read without a buffer, which is slower but answers the same bytes.
void AttachReadBuffer(int descriptor);

// Drops the buffer, with whatever was read ahead; called before the descriptor is closed, so
// that a descriptor of the same number opened later starts without it.
void DetachReadBuffer(int descriptor);

}  // namespace platform::posix
