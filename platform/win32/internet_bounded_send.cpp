#include "platform/win32/internet_bounded_send.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/error.h"
#include "platform/win32/internet_api.h"

namespace platform::win32::internet_bounded_send {
namespace {

struct Call {
  HINTERNET request = nullptr;
  std::u16string headers;
  std::optional<std::string> body;

  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool done = false;
  bool sent = false;
  DWORD error = 0;
};

void Run(Call& call) {
  {
    std::lock_guard lock(call.mutex);
    call.started = true;
  }
  call.changed.notify_all();
  const BOOL sent = HttpSendRequestW(
      call.request, call.headers.empty() ? nullptr : internet_api::ApiText(call.headers.data()),
      static_cast<DWORD>(call.headers.size()), call.body ? call.body->data() : nullptr,
      call.body ? static_cast<DWORD>(call.body->size()) : 0);
  const DWORD error = sent ? ERROR_SUCCESS : GetLastError();
  {
    std::lock_guard lock(call.mutex);
    call.done = true;
    call.sent = sent;
    call.error = error;
  }
  call.changed.notify_all();
}

}  // namespace

bool SendWithin(HINTERNET request, std::u16string headers, std::optional<std::string> body,
                std::chrono::milliseconds limit) {
  auto call = std::make_shared<Call>();
  call->request = request;
  call->headers = std::move(headers);
  call->body = std::move(body);
  try {
    std::thread([call] { Run(*call); }).detach();
  } catch (const std::system_error&) {
    return internet_api::Fail(error_code::kNotEnoughMemory);
  }
  std::unique_lock lock(call->mutex);
  // The limit counts from when the thread is about to call, so the handle is in WinINet's hands
  // long before the caller may close it and its value could name another request.
  call->changed.wait(lock, [&] { return call->started; });
  if (!call->changed.wait_for(lock, limit, [&] { return call->done; })) {
    return internet_api::Fail(error_code::kInternetTimeout);
  }
  return call->sent || internet_api::Fail(internet_api::InternetErrorFor(call->error));
}

}  // namespace platform::win32::internet_bounded_send
