#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/error.h"
#include "platform/posix/window_manager.h"

namespace platform::posix {
namespace {

// Handles are numbers counted up from here and never given twice, so a stale handle can never
// name a later window. Steps of 16 keep them looking like aligned addresses in a debugger.
constexpr uintptr_t kFirstHandle = 0x10000;
constexpr uintptr_t kHandleStep = 0x10;

struct WindowTable {
  std::mutex mutex;
  uintptr_t nextHandle = kFirstHandle;
  std::map<uintptr_t, std::shared_ptr<WindowRecord>> windows;
  std::map<uintptr_t, pid_t> otherProcesses;
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

uintptr_t NumberOf(WindowHandle window) {
  return reinterpret_cast<uintptr_t>(window);
}

WindowHandle NewHandle(WindowTable& table) {
  const uintptr_t number = table.nextHandle;
  table.nextHandle += kHandleStep;
  return reinterpret_cast<WindowHandle>(number);
}

}  // namespace

WindowHandle AddWindow(std::shared_ptr<WindowRecord> record) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  record->handle = NewHandle(table);
  const WindowHandle handle = record->handle;
  table.windows.emplace(NumberOf(handle), std::move(record));
  return handle;
}

void RemoveWindow(WindowHandle window) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.windows.erase(NumberOf(window));
}

std::shared_ptr<WindowRecord> LookUpWindow(WindowHandle window) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto found = table.windows.find(NumberOf(window));
  return found == table.windows.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<WindowRecord>> AllWindows() {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::vector<std::shared_ptr<WindowRecord>> all;
  all.reserve(table.windows.size());
  for (const auto& [number, record] : table.windows) {
    all.push_back(record);
  }
  return all;
}

std::vector<std::shared_ptr<WindowRecord>> WindowsOwnedBy(WindowHandle owner) {
  std::vector<std::shared_ptr<WindowRecord>> owned = AllWindows();
  std::erase_if(owned, [owner](const auto& record) { return record->owner != owner; });
  return owned;
}

WindowHandle HandleForOtherProcess(pid_t process) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  for (const auto& [number, known] : table.otherProcesses) {
    if (known == process) {
      return reinterpret_cast<WindowHandle>(number);
    }
  }
  const WindowHandle handle = NewHandle(table);
  table.otherProcesses.emplace(NumberOf(handle), process);
  return handle;
}

std::optional<pid_t> OtherProcessOf(WindowHandle window) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto found = table.otherProcesses.find(NumberOf(window));
  if (found == table.otherProcesses.end()) {
    return std::nullopt;
  }
  return found->second;
}

void FailForForeignHandle(WindowHandle window) {
  // Another process's window takes no messages from here, as between processes of different
  // privilege on Windows.
  SetLastError(OtherProcessOf(window) ? error_code::kAccessDenied
                                      : error_code::kInvalidWindowHandle);
}

}  // namespace platform::posix
