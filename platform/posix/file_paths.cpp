#include "platform/posix/file_paths.h"

#include <sys/stat.h>

#include "platform/error.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {

std::optional<std::string> NativePath(const char16_t* path) {
  if (path == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return std::nullopt;
  }
  std::optional<std::string> bytes = PathBytesFromUtf16(path);
  if (!bytes) {
    SetLastError(error_code::kInvalidName);
    return std::nullopt;
  }
  if (bytes->empty()) {
    SetLastError(error_code::kPathNotFound);
    return std::nullopt;
  }
  return bytes;
}

uint32_t MissingFileError(const std::string& path) {
  struct stat folder {};
  if (stat(FolderOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) {
    return error_code::kFileNotFound;
  }
  return error_code::kPathNotFound;
}

std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of('/');
  if (separator == std::string::npos) {
    return ".";
  }
  if (separator == 0) {
    return "/";
  }
  return path.substr(0, separator);
}

}  // namespace platform::posix
