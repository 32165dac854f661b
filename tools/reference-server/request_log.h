// The log of the requests the server received and what it answered, so that a person can see
// exactly what the updater sent.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

namespace pelmorand::reference_server {

class RequestLog {
 public:
  // No log at all for an empty path; otherwise the file is appended to.
  explicit RequestLog(const std::filesystem::path& path);

  bool IsOpen() const { return file_.is_open(); }
  // Writes the entry whole and flushed, so a reader never sees half of one.
  void Write(std::string_view entry);

 private:
  std::mutex mutex_;
  std::ofstream file_;
};

}  // namespace pelmorand::reference_server
