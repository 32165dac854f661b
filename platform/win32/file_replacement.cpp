// A replacement is a file of a name of its own, marked for deletion from its creation on, so
// that the system removes it however the process ends; the mark is lifted only to rename it over
// the file it replaces, through its own handle. A name is removed by renaming a file of this
// process's own over it and deleting that one through its handle: deleting by the name itself
// would, under Wine, delete what a Unix link there leads to.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"

namespace platform {
namespace {

// Names of this process that are taken (by a leftover of an earlier process that had the same
// number, say) are passed over; this many in a row mean something else is wrong.
constexpr int kNameAttempts = 100;

const wchar_t* SystemPath(const char16_t* path) {
  return reinterpret_cast<const wchar_t*>(path);
}

std::wstring NextReplacementName(const wchar_t* path) {
  static std::atomic<unsigned> used{0};
  return std::wstring(path) + L".tmp." + std::to_wstring(GetCurrentProcessId()) + L"." +
         std::to_wstring(used++);
}

bool MarkForDeletion(HANDLE file, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// The system takes the new name of a rename through a handle as it stands, so a full path must
// be in its native form: C:\x as \??\C:\x, \\server\share as \??\UNC\server\share.
std::wstring NativeName(const wchar_t* path) {
  const std::wstring name = path;
  if (name.rfind(L"\\\\?\\", 0) == 0) {
    return L"\\??\\" + name.substr(4);
  }
  if (name.rfind(L"\\\\", 0) == 0) {
    return L"\\??\\UNC\\" + name.substr(2);
  }
  if (name.size() >= 3 && name[1] == L':' && name[2] == L'\\') {
    return L"\\??\\" + name;
  }
  return name;
}

// A rename through the handle, replacing what has the name: a link there is replaced itself.
bool RenameOver(HANDLE file, const wchar_t* target) {
  const std::wstring native = NativeName(target);
  const wchar_t* const path = native.c_str();
  const size_t bytes = native.size() * sizeof(wchar_t);
  std::vector<unsigned char> record(sizeof(FILE_RENAME_INFO) + bytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(rename->FileName, path, bytes);
  return SetFileInformationByHandle(file, FileRenameInfo, rename,
                                    static_cast<DWORD>(record.size()));
}

// A new file under a name of this process, never through a name that exists (CREATE_NEW).
HANDLE CreateOwnFile(const wchar_t* path, DWORD share) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::wstring name = NextReplacementName(path);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, share, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      return file;
    }
    // A folder by that name is "access denied" to the system, but a name taken all the same.
    const DWORD error = GetLastError();
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       (error == ERROR_ACCESS_DENIED &&
                        GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES);
    if (!taken) {
      return INVALID_HANDLE_VALUE;
    }
  }
  SetLastError(error_code::kFileExists);
  return INVALID_HANDLE_VALUE;
}

// Fails while a living process holds the leftover open, since its replacements do not share
// deletion; a folder cannot be replaced by a file and stays too.
void RemoveByRenamingOver(const wchar_t* path, const std::wstring& leftover) {
  const HANDLE own = CreateOwnFile(path, 0);
  if (own == INVALID_HANDLE_VALUE) {
    return;
  }
  RenameOver(own, leftover.c_str());
  MarkForDeletion(own, true);
  CloseHandle(own);
}

}  // namespace

bool IsReadOnlyFile(const char16_t* path) {
  if (path == nullptr) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW(SystemPath(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

FileHandle CreateReplacementFile(const char16_t* path) {
  if (path == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return kInvalidFileHandle;
  }
  const HANDLE file = CreateOwnFile(SystemPath(path), FILE_SHARE_READ);
  if (file == INVALID_HANDLE_VALUE) {
    return kInvalidFileHandle;
  }
  if (!MarkForDeletion(file, true)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return kInvalidFileHandle;
  }
  return reinterpret_cast<FileHandle>(file);
}

bool CommitReplacementFile(FileHandle file, const char16_t* path) {
  if (file == kInvalidFileHandle || file == 0) {
    SetLastError(error_code::kInvalidHandle);
    return false;
  }
  const HANDLE handle = reinterpret_cast<HANDLE>(file);
  if (path == nullptr) {
    CloseHandle(handle);
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  if (!MarkForDeletion(handle, false) || !RenameOver(handle, SystemPath(path))) {
    const DWORD error = GetLastError();
    MarkForDeletion(handle, true);
    CloseHandle(handle);
    SetLastError(error);
    return false;
  }
  // The rename is on disk with the file's own metadata.
  const bool flushed = FlushFileBuffers(handle);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  SetLastError(flushed ? error_code::kSuccess : error);
  return flushed;
}

void RemoveLeftoverReplacements(const char16_t* path) {
  if (path == nullptr) {
    return;
  }
  const std::wstring target = SystemPath(path);
  const size_t separator = target.find_last_of(L'\\');
  const std::wstring folder =
      separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
  std::vector<std::wstring> leftovers;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((target + L".tmp*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  // Listed whole first: this removal's own files have names of the same kind.
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      leftovers.push_back(folder + found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::wstring& leftover : leftovers) {
    RemoveByRenamingOver(target.c_str(), leftover);
  }
}

}  // namespace platform
