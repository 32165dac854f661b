#include "platform/win32/internet_requests.h"

#include <mutex>
#include <unordered_map>

namespace platform::win32::internet_requests {
namespace {

struct RequestTable {
  std::mutex mutex;
  std::unordered_map<HINTERNET, RequestState> states;
};

RequestTable& Table() {
  static RequestTable table;
  return table;
}

}  // namespace

void Track(HINTERNET request, const RequestState& initial) {
  Update(request, initial);
}

std::optional<RequestState> StateOf(HINTERNET request) {
  RequestTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto found = table.states.find(request);
  if (found == table.states.end()) {
    return std::nullopt;
  }
  return found->second;
}

void Update(HINTERNET request, const RequestState& state) {
  RequestTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.states.insert_or_assign(request, state);
}

void Forget(HINTERNET handle) {
  RequestTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.states.erase(handle);
}

}  // namespace platform::win32::internet_requests
