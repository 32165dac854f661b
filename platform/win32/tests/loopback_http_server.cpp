#include "platform/win32/tests/loopback_http_server.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace platform::testing {
namespace {

// A test that cannot even listen has nothing to test; stop loudly.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s failed: %d\n", what, WSAGetLastError());
  std::abort();
}

// The static local runs WSAStartup once per process, even when several threads get here first
// together.
void StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) {
    Fail("WSAStartup");
  }
}

// A socket bound to 127.0.0.1 at a port the system chooses.
SOCKET BoundSocket(uint16_t* port) {
  StartWinsock();
  const SOCKET bound = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  // The port in `address` is still zero, which lets the system pick a free one; getsockname then
  // reads back its number.
  if (bound == INVALID_SOCKET || bind(bound, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    Fail("bind to 127.0.0.1");
  }
  *port = ntohs(address.sin_port);
  return bound;
}

std::u16string LoopbackHostText(uint16_t port) {
  const std::string text = "127.0.0.1:" + std::to_string(port);
  return std::u16string(text.begin(), text.end());
}

// A peer that sends headers without end must not make the server read forever.
constexpr size_t kLongestHead = 4 * 1024 * 1024;
// The longest a select call runs before stopping_ is looked at again.
constexpr std::chrono::milliseconds kStopCheck{20};

// The marker starts with a line end, so "X-Content-Length: 5" does not match. strtoul skips the
// blank and stops at the carriage return: "\r\nContent-Length: 12\r\n" gives 12. Without the
// header the result is 0.
size_t ContentLength(std::string_view head) {
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string marker = "\r\ncontent-length:";
  const size_t at = lower.find(marker);
  return at == std::string::npos ? 0
                                 : std::strtoul(lower.c_str() + at + marker.size(), nullptr, 10);
}

bool SendAll(SOCKET client, std::string_view bytes) {
  while (!bytes.empty()) {
    // send takes an int length, so large replies go out in pieces of at most 1 MiB.
    const int piece = static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20));
    const int sent = send(client, bytes.data(), piece, 0);
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace

// Steps are only queued here; Answer carries them out in the order they were added.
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

// Header lines come without line ends. No header is added here, so a Content-Length has to come
// from the caller.
std::string HttpResponse(std::string_view statusLine, const std::vector<std::string>& headerLines,
                         std::string_view body) {
  std::string bytes(statusLine);
  bytes += "\r\n";
  for (const std::string& line : headerLines) {
    bytes += line + "\r\n";
  }
  bytes += "\r\n";
  bytes += body;
  return bytes;
}

ScriptedReply OkReply(std::string_view body) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 200 OK", {"Content-Length: " + std::to_string(body.size())}, body));
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<ScriptedReply> script)
    : script_(std::move(script)) {
  listener_ = BoundSocket(&port_);
  // Listening starts before the thread does, so a client can connect as soon as the constructor
  // returns.
  if (listen(listener_, 16) != 0) {
    Fail("listen");
  }
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    // Setting the flag under the mutex keeps StopRequested from missing the notification between
    // its check and its wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  // The thread uses listener_ until it ends, so the join comes before the close.
  thread_.join();
  closesocket(listener_);
}

std::u16string LoopbackHttpServer::HostText() const {
  return LoopbackHostText(port_);
}

std::vector<ReceivedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Waits for `socket` to have something to read; false when the server is stopping.
bool LoopbackHttpServer::WaitUntilReadable(SOCKET socket) const {
  while (!stopping_) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket, &readable);
    // 20 ms become 20000 microseconds. The set is rebuilt each round because select overwrites it.
    timeval wait{0, static_cast<long>(kStopCheck.count() * 1000)};
    const int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready != 0) {
      return ready > 0;
    }
  }
  return false;
}

// Waits up to `wait`; true as soon as the server is asked to stop.
bool LoopbackHttpServer::StopRequested(std::chrono::milliseconds wait) const {
  // The wait releases the mutex, so Requests() is not held up by a stall.
  std::unique_lock lock(mutex_);
  return stopped_.wait_for(lock, wait, [this] { return stopping_.load(); });
}

void LoopbackHttpServer::Serve() {
  size_t next = 0;
  while (WaitUntilReadable(listener_)) {
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) {
      continue;
    }
    Answer(client, next < script_.size() ? &script_[next] : nullptr);
    ++next;
  }
}

void LoopbackHttpServer::Answer(SOCKET client, const ScriptedReply* reply) {
  ReceivedRequest request = ReadRequest(client);
  {
    // Recorded before the first step, so a client that has its reply finds its request in
    // Requests().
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
      case ScriptedReply::Step::Kind::kReset: {
        // Lingering for zero seconds makes closesocket reset the connection instead of ending it
        // in order.
        const linger abort{1, 0};
        setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                   sizeof abort);
        open = false;
        break;
      }
    }
  }
  closesocket(client);
}

ReceivedRequest LoopbackHttpServer::ReadRequest(SOCKET client) const {
  std::string bytes;
  size_t headEnd = std::string::npos;
  // Until the head is complete this is the size limit, afterwards the exact total: a 60-byte head
  // announcing 10 bytes gives 70.
  size_t wanted = kLongestHead;
  char chunk[16384];
  while (bytes.size() < wanted && WaitUntilReadable(client)) {
    const int got = recv(client, chunk, sizeof chunk, 0);
    if (got <= 0) {
      break;
    }
    bytes.append(chunk, static_cast<size_t>(got));
    if (headEnd == std::string::npos) {
      // Searching all bytes so far finds a blank line that was split between two recv calls.
      headEnd = bytes.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        headEnd += 4;
        wanted = headEnd + ContentLength(std::string_view(bytes).substr(0, headEnd));
      }
    }
  }
  if (headEnd == std::string::npos) {
    // The head never ended, so everything received counts as head.
    return {std::move(bytes), {}};
  }
  return {bytes.substr(0, headEnd), bytes.substr(headEnd)};
}

ClosedPort::ClosedPort() {
  // The socket never listens, so connections are refused, and holding it keeps the port from being
  // handed to another program.
  socket_ = BoundSocket(&port_);
}

ClosedPort::~ClosedPort() {
  closesocket(socket_);
}

std::u16string ClosedPort::HostText() const {
  return LoopbackHostText(port_);
}

}  // namespace platform::testing
