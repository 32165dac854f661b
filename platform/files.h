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

// True when `path` names a file that the running user may not write: Linux, one without write
// permission for that user (root may write any file), an immutable one or one on a read-only
// file system; Windows, one with the read-only attribute. False when nothing has the name, and
// for a folder whatever its mode, as on Windows.
bool IsReadOnlyFile(const char16_t* path);

// Opens a new, empty file for writing that is to take the place of `path` once it is whole. It is
// the caller's own: no name that already exists is written through, and no reader finds it in
// place of `path` before CommitReplacementFile. Linux gives it no name at all where the file
// system allows (O_TMPFILE); elsewhere, and on Windows, its name is `path` followed by ".tmp."
// and marks of the process. Nothing of it outlives the process unless the process is killed
// (kill -9) while it has a name on Linux: closed uncommitted, or the process ended by a signal
// that ends it by default, the file goes. Its mode is 0644 at most; others may read it
// meanwhile. A write past the process's file size limit fails with kDiskFull (Linux ignores
// SIGXFSZ from the first replacement on).
FileHandle CreateReplacementFile(const char16_t* path);

// Reads up to `count` bytes; true with *bytesRead 0 at the end of the file. One thread at a
// time reads a handle.
bool ReadFromFile(FileHandle file, void* buffer, uint32_t count, uint32_t* bytesRead);

// Writes `count` bytes; *bytesWritten tells how many went out before a failure.
bool WriteToFile(FileHandle file, const void* data, uint32_t count, uint32_t* bytesWritten);

// Makes the file's content durable before it is relied on (renamed over another, say).
bool FlushFileToDisk(FileHandle file);

// A replacement file that was not committed goes with its handle.
bool CloseFile(FileHandle file);

// Puts the replacement file in the place of `path` in one step: a reader sees the old file or
// the new one, and the new name is on disk when the call returns true (flush the content with
// FlushFileToDisk first). The handle is closed whatever the outcome; on failure `path` is as it
// was and nothing of the replacement is left. A process killed (kill -9) inside the call may
// leave the replacement under a name that RemoveLeftoverReplacements removes.
bool CommitReplacementFile(FileHandle file, const char16_t* path);

// Removes what replacements of `path` processes that are gone left behind: every name that
// begins with `path` followed by ".tmp", except one that a living process still writes or
// commits, and a folder. A link there is removed itself, never what it leads to.
void RemoveLeftoverReplacements(const char16_t* path);

}  // namespace platform
