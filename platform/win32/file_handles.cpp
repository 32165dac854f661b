// A FileHandle is the system's file handle itself, so that the system recognises handles that
// are not (or no longer) open. Readers share the file with other readers only, and a replacement
// being written with readers only: a reader and a writer through this layer find each other out
// (kSharingViolation). A replacement that was never committed is marked for deletion, so closing
// its handle removes it (file_replacement.cpp).
#include <windows.h>

#include <optional>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/win32/file_read_buffers.h"

namespace platform {
namespace {

HANDLE SystemHandleOf(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

// The pseudo-handle values the system would take as the process or the thread itself.
std::optional<HANDLE> OpenHandleOf(FileHandle file) {
  if (file == kInvalidFileHandle || file == 0 || file == -2) {
    SetLastError(error_code::kInvalidHandle);
    return std::nullopt;
  }
  return SystemHandleOf(file);
}

const wchar_t* SystemPath(const char16_t* path) {
  return reinterpret_cast<const wchar_t*>(path);
}

FileHandle FailOpening(HANDLE file, uint32_t code) {
  CloseHandle(file);
  SetLastError(code);
  return kInvalidFileHandle;
}

bool Fail(DWORD code) {
  SetLastError(code);
  return false;
}

}  // namespace

FileHandle OpenFileForReading(const char16_t* path) {
  if (path == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return kInvalidFileHandle;
  }
  // A folder is refused by the system itself (access denied) without the backup flag.
  const HANDLE file = CreateFileW(SystemPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return kInvalidFileHandle;
  }
  // Devices and pipes (NUL, CON, \\.\pipe\...) are no files to read.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    return FailOpening(file, error_code::kFileNotFound);
  }
  win32::AttachReadBuffer(file);
  return reinterpret_cast<FileHandle>(file);
}

bool ReadFromFile(FileHandle file, void* buffer, uint32_t count, uint32_t* bytesRead) {
  if (bytesRead != nullptr) {
    *bytesRead = 0;
  }
  const std::optional<HANDLE> handle = OpenHandleOf(file);
  if (!handle) {
    return false;
  }
  if (bytesRead == nullptr || (buffer == nullptr && count > 0)) {
    return Fail(error_code::kInvalidParameter);
  }
  auto* bytes = static_cast<char*>(buffer);
  win32::ReadBuffer* const readBuffer = win32::ReadBufferOf(*handle);
  const DWORD failure = readBuffer == nullptr
                            ? win32::ReadUnbuffered(*handle, bytes, count, bytesRead)
                            : win32::ReadBuffered(*readBuffer, *handle, bytes, count, bytesRead);
  return failure == 0 || Fail(failure);
}

bool WriteToFile(FileHandle file, const void* data, uint32_t count, uint32_t* bytesWritten) {
  if (bytesWritten != nullptr) {
    *bytesWritten = 0;
  }
  const std::optional<HANDLE> handle = OpenHandleOf(file);
  if (!handle) {
    return false;
  }
  if (bytesWritten == nullptr || (data == nullptr && count > 0)) {
    return Fail(error_code::kInvalidParameter);
  }
  const auto* bytes = static_cast<const char*>(data);
  while (*bytesWritten < count) {
    DWORD length = 0;
    if (!WriteFile(*handle, bytes + *bytesWritten, count - *bytesWritten, &length, nullptr)) {
      return false;
    }
    *bytesWritten += length;
  }
  return true;
}

bool FlushFileToDisk(FileHandle file) {
  const std::optional<HANDLE> handle = OpenHandleOf(file);
  return handle && FlushFileBuffers(*handle);
}

bool CloseFile(FileHandle file) {
  const std::optional<HANDLE> handle = OpenHandleOf(file);
  if (!handle) {
    return false;
  }
  win32::DetachReadBuffer(*handle);
  return CloseHandle(*handle);
}

}  // namespace platform
