// Turning the layer's UTF-16 paths into the bytes Linux takes, and the Windows error numbers
// of a path that does not lead to a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::posix {

// The path's bytes; nothing, with the last error set, for a null, empty or unencodable path.
std::optional<std::string> NativePath(const char16_t* path);

// kFileNotFound when the folder of `path` exists, kPathNotFound when it does not.
uint32_t MissingFileError(const std::string& path);

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace platform::posix
