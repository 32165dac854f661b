// The user's file of lasting cookies beside the registry hive. Anyone who can plant a name there
// could make a run wait, read a device or send another file's cookies, so the file is read as
// the program's own files are: a regular file only, not through a link, never waited for, and
// within a size bound.
#pragma once

#include <string>

namespace platform::http {

// `<hive>.cookies`: the hive's whole name and more, so never the hive's own name, whatever that
// is; empty when there is no hive location.
std::string CookieFilePath();

// The file's text; empty when it is missing, no regular file, reached through a link or larger
// than the bound: such a file counts as damaged and is replaced at the next write.
std::string ReadCookieFile(const std::string& path);

// Replaces the file whole, through a temporary only the user may read: a reader sees the old
// cookies or the new ones. False when it could not be written.
bool ReplaceCookieFile(const std::string& path, const std::string& text);

// The lock of the file's writers (`<file>.lock`), held while one reads the file, merges its own
// changes in and replaces it, so that runs at the same time lose none of each other's cookies.
// Waits a few seconds at most: a writer holds it for no longer than a write takes.
class CookieFileLock {
 public:
  explicit CookieFileLock(const std::string& path);
  ~CookieFileLock();
  CookieFileLock(const CookieFileLock&) = delete;
  CookieFileLock& operator=(const CookieFileLock&) = delete;

  bool held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

}  // namespace platform::http
