// Files by path, and the path of the running program.
#pragma once

#include <cstdint>

namespace platform {

using FileHandle = intptr_t;
inline constexpr FileHandle kInvalidFileHandle = -1;

#if defined(_WIN32)
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// Copies the full path of the running executable into `buffer` (room `capacity` characters,
// the terminating zero included). Returns the number of characters copied without the zero; when
// the path does not fit it is cut to capacity - 1 characters, the answer is `capacity` and the
// last error is kInsufficientBuffer; 0 on failure.
uint32_t ProgramFileName(char16_t* buffer, uint32_t capacity);

// Opens an existing regular file for reading (a link to one is followed); others may read it
// meanwhile but not write it. Anything else by that name, a FIFO or a device say, fails as a
// missing file (kFileNotFound), without waiting for a writer; a folder fails with
// kAccessDenied. The handle reads through a buffer of its own, so small reads are cheap.
FileHandle OpenFileForReading(const char16_t* path);

// Creates a new file for writing, never through an existing name: fails with kFileExists when
// anything already has that name, a file, a folder, a link (even one that leads nowhere) or a
// FIFO. The file's mode is 0644 at most; others may read it meanwhile.
FileHandle CreateFileForWriting(const char16_t* path);

// Reads up to `count` bytes; true with *bytesRead 0 at the end of the file. One thread at a
// time reads a handle.
bool ReadFromFile(FileHandle file, void* buffer, uint32_t count, uint32_t* bytesRead);

// Writes `count` bytes; *bytesWritten tells how many went out before a failure.
bool WriteToFile(FileHandle file, const void* data, uint32_t count, uint32_t* bytesWritten);

// Makes the file's content durable before it is relied on (renamed over another, say).
bool FlushFileToDisk(FileHandle file);

bool CloseFile(FileHandle file);

// Puts `from` in the place of `to` in one step: a reader sees the old file or the new one.
bool ReplaceFileAtomically(const char16_t* from, const char16_t* to);

// Removes the name; a link is removed itself, never what it leads to.
bool RemoveFile(const char16_t* path);

}  // namespace platform
