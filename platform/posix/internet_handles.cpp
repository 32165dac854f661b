#include "platform/posix/internet_handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform::http {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<InternetEntry>> entries;
  // Starts away from zero and small numbers so that no handle looks like null or a count.
  uintptr_t next = 0x1000;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

uintptr_t NumberOf(InternetHandle handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace

InternetHandle RegisterEntry(std::shared_ptr<InternetEntry> entry) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  const uintptr_t number = table.next;
  table.next += 4;
  table.entries.emplace(number, std::move(entry));
  return reinterpret_cast<InternetHandle>(number);
}

std::shared_ptr<InternetEntry> FindEntry(InternetHandle handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.entries.find(NumberOf(handle));
  return found == table.entries.end() ? nullptr : found->second;
}

bool RemoveEntry(InternetHandle handle) {
  std::shared_ptr<InternetEntry> removed;
  HandleTable& table = Table();
  {
    std::lock_guard lock(table.mutex);
    auto found = table.entries.find(NumberOf(handle));
    if (found == table.entries.end()) {
      return false;
    }
    removed = std::move(found->second);
    table.entries.erase(found);
  }
  // The entry's own clean-up (a transfer's sockets) runs outside the table's lock.
  removed.reset();
  return true;
}

}  // namespace platform::http
