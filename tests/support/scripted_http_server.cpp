#include "tests/support/scripted_http_server.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pelmorand::test {
namespace {

// How often a wait on a socket looks whether the server is asked to stop.
constexpr int kStopCheckMs = 20;

// A peer that sends headers without end must not make the server read forever.
constexpr size_t kLongestHead = 4 * 1024 * 1024;

size_t ContentLength(std::string_view head) {
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string marker = "\r\ncontent-length:";
  const size_t at = lower.find(marker);
  if (at == std::string::npos) {
    return 0;
  }
  return std::strtoul(lower.c_str() + at + marker.size(), nullptr, 10);
}

}  // namespace

ScriptedReply& ScriptedReply::Send(std::string bytes) {
  steps_.push_back({Step::Kind::kSend, std::move(bytes)});
  return *this;
}

ScriptedReply& ScriptedReply::Stall(std::chrono::milliseconds duration) {
  steps_.push_back({Step::Kind::kStall, {}, duration});
  return *this;
}

ScriptedReply& ScriptedReply::Trickle(std::string_view bytes, std::chrono::milliseconds gap) {
  for (const char byte : bytes) {
    Stall(gap).Send(std::string(1, byte));
  }
  return *this;
}

ScriptedReply& ScriptedReply::Reset() {
  steps_.push_back({Step::Kind::kReset, {}});
  return *this;
}

ScriptedReply& ScriptedReply::Hold(std::shared_future<void> release) {
  steps_.push_back({Step::Kind::kHold, {}, {}, std::move(release)});
  return *this;
}

std::string HttpResponse(std::string_view statusLine, const std::vector<std::string>& headerLines,
                         std::string_view body) {
  std::string bytes(statusLine);
  bytes += "\r\n";
  for (const std::string& line : headerLines) {
    bytes += line;
    bytes += "\r\n";
  }
  bytes += "\r\n";
  bytes += body;
  return bytes;
}

ScriptedReply OkReply(std::string_view body) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(body.size())}, body));
}

ScriptedHttpServer::ScriptedHttpServer(std::vector<ScriptedReply> script)
    : script_(std::move(script)) {
  listener_ = sockets::BindLoopback(&port_);
  sockets::Listen(listener_);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  stopping_.notify_all();
  thread_.join();
  sockets::Close(listener_);
}

std::u16string ScriptedHttpServer::HostText() const {
  return sockets::LoopbackHostText(port_);
}

std::vector<ReceivedRequest> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Waits for `socket` to become ready; false when the server is stopping or the wait failed.
bool ScriptedHttpServer::WaitUntilReady(sockets::Socket socket, bool forWriting) const {
  while (!StopRequested(std::chrono::milliseconds(0))) {
    switch (sockets::WaitUntilReady(socket, forWriting, kStopCheckMs)) {
      case sockets::Readiness::kReady:
        return true;
      case sockets::Readiness::kFailed:
        return false;
      case sockets::Readiness::kTimedOut:
        break;
    }
  }
  return false;
}

// Waits up to `wait`; true as soon as the server is asked to stop.
bool ScriptedHttpServer::StopRequested(std::chrono::milliseconds wait) const {
  std::unique_lock lock(mutex_);
  return stopping_.wait_for(lock, wait, [this] { return stopRequested_; });
}

// True once `release` is ready; false as soon as the server is asked to stop.
bool ScriptedHttpServer::WaitForRelease(const std::shared_future<void>& release) const {
  constexpr std::chrono::milliseconds kCheckEvery{5};
  while (release.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    if (StopRequested(kCheckEvery)) {
      return false;
    }
  }
  return true;
}

void ScriptedHttpServer::Serve() {
  size_t next = 0;
  while (WaitUntilReady(listener_, false)) {
    const sockets::Socket client = sockets::Accept(listener_);
    if (client == sockets::kNoSocket) {
      continue;
    }
    Answer(client, next < script_.size() ? &script_[next] : nullptr);
    ++next;
  }
}

void ScriptedHttpServer::Answer(sockets::Socket client, const ScriptedReply* reply) {
  ReceivedRequest request = ReadRequest(client);
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }
  bool open = true;
  for (size_t i = 0; reply != nullptr && open && i < reply->Steps().size(); ++i) {
    const ScriptedReply::Step& step = reply->Steps()[i];
    switch (step.kind) {
      case ScriptedReply::Step::Kind::kSend:
        open = SendAll(client, step.bytes);
        break;
      case ScriptedReply::Step::Kind::kStall:
        open = !StopRequested(step.duration);
        break;
      case ScriptedReply::Step::Kind::kHold:
        open = WaitForRelease(step.release);
        break;
      case ScriptedReply::Step::Kind::kReset:
        sockets::ResetOnClose(client);
        open = false;
        break;
    }
  }
  sockets::Close(client);
}

ReceivedRequest ScriptedHttpServer::ReadRequest(sockets::Socket client) const {
  std::string bytes;
  size_t headEnd = std::string::npos;
  size_t wanted = kLongestHead;
  char chunk[16384];
  while (bytes.size() < wanted && WaitUntilReady(client, false)) {
    const long got = sockets::Receive(client, chunk, sizeof chunk);
    if (got == sockets::kTryAgain) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    bytes.append(chunk, static_cast<size_t>(got));
    if (headEnd == std::string::npos) {
      headEnd = bytes.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        headEnd += 4;
        wanted = headEnd + ContentLength(std::string_view(bytes).substr(0, headEnd));
      }
    }
  }
  if (headEnd == std::string::npos) {
    return {std::move(bytes), {}};
  }
  return {bytes.substr(0, headEnd), bytes.substr(headEnd)};
}

bool ScriptedHttpServer::SendAll(sockets::Socket client, std::string_view bytes) const {
  while (!bytes.empty()) {
    if (!WaitUntilReady(client, true)) {
      return false;
    }
    const long sent = sockets::Send(client, bytes.data(), bytes.size());
    if (sent == sockets::kTryAgain) {
      continue;
    }
    if (sent < 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace pelmorand::test
