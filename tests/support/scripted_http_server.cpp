#include "tests/support/scripted_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pelmorand::test {
namespace {

// A test that cannot even listen has nothing to test; stop loudly.
[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

void MakeNonBlocking(int fd) {
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    Fail("fcntl");
  }
}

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
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    Fail("pipe2");
  }
  wakeRead_ = wake[0];
  wakeWrite_ = wake[1];
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    Fail("socket");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    Fail("listen on 127.0.0.1");
  }
  MakeNonBlocking(listener_);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  const char stop = 's';
  while (write(wakeWrite_, &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  close(listener_);
  close(wakeRead_);
  close(wakeWrite_);
}

std::u16string ScriptedHttpServer::HostText() const {
  const std::string text = "127.0.0.1:" + std::to_string(port_);
  return std::u16string(text.begin(), text.end());
}

std::vector<ReceivedRequest> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Waits for `fd` to become ready; false when the server is stopping.
bool ScriptedHttpServer::WaitUntilReady(int fd, short events) const {
  pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, events, 0}};
  while (true) {
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    return ready > 0 && (fds[0].revents & POLLIN) == 0;
  }
}

// Waits up to `timeoutMs`; true as soon as the server is asked to stop.
bool ScriptedHttpServer::StopRequested(int timeoutMs) const {
  pollfd wake{wakeRead_, POLLIN, 0};
  while (true) {
    const int ready = poll(&wake, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    return ready != 0;
  }
}

// True once `release` is ready; false as soon as the server is asked to stop.
bool ScriptedHttpServer::WaitForRelease(const std::shared_future<void>& release) const {
  constexpr int kCheckEveryMs = 5;
  while (release.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    if (StopRequested(kCheckEveryMs)) {
      return false;
    }
  }
  return true;
}

void ScriptedHttpServer::Serve() {
  size_t next = 0;
  while (WaitUntilReady(listener_, POLLIN)) {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) {
      continue;
    }
    Answer(client, next < script_.size() ? &script_[next] : nullptr);
    ++next;
  }
}

void ScriptedHttpServer::Answer(int client, const ScriptedReply* reply) {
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
        open = !StopRequested(static_cast<int>(step.duration.count()));
        break;
      case ScriptedReply::Step::Kind::kHold:
        open = WaitForRelease(step.release);
        break;
      case ScriptedReply::Step::Kind::kReset: {
        const linger abort{1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        open = false;
        break;
      }
    }
  }
  close(client);
}

ReceivedRequest ScriptedHttpServer::ReadRequest(int client) const {
  std::string bytes;
  size_t headEnd = std::string::npos;
  size_t wanted = kLongestHead;
  char chunk[16384];
  while (bytes.size() < wanted && WaitUntilReady(client, POLLIN)) {
    const ssize_t got = recv(client, chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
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

bool ScriptedHttpServer::SendAll(int client, std::string_view bytes) const {
  while (!bytes.empty()) {
    if (!WaitUntilReady(client, POLLOUT)) {
      return false;
    }
    const ssize_t sent = send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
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
