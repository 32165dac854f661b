#include "tools/reference-server/request_log.h"

namespace pelmorand::reference_server {

RequestLog::RequestLog(const std::filesystem::path& path) {
  if (!path.empty()) {
    file_.open(path, std::ios::binary | std::ios::app);
  }
}

void RequestLog::Write(std::string_view entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_.is_open()) {
    file_.write(entry.data(), static_cast<std::streamsize>(entry.size()));
    file_.flush();
  }
}

}  // namespace pelmorand::reference_server
