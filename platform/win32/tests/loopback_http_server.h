// A loopback HTTP server on Winsock for the tests of the internet service. It takes the
// connections that reach it one after another, reads each request whole, keeps its exact bytes
// and answers with the next scripted reply, written byte for byte, so that tests can send
// well-formed answers as well as broken ones.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::testing {

// The steps of one answer, carried out in order after the request was read. After the last step
// the connection is closed in an orderly way unless a step reset it.
class ScriptedReply {
 public:
  ScriptedReply& Send(std::string bytes);
  ScriptedReply& Stall(std::chrono::milliseconds duration);
  // Closes with a TCP reset; later steps are not carried out.
  ScriptedReply& Reset();

  struct Step {
    enum class Kind { kSend, kStall, kReset };
    Kind kind;
    std::string bytes;
    std::chrono::milliseconds duration{0};
  };
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

// A complete answer: the status line, each header line followed by CR LF, an empty line, the body.
std::string HttpResponse(std::string_view statusLine, const std::vector<std::string>& headerLines,
                         std::string_view body);
// "HTTP/1.1 200 OK" with a Content-Length that matches `body`.
ScriptedReply OkReply(std::string_view body);

struct ReceivedRequest {
  std::string head;  // the request line and header lines, through the empty line
  std::string body;  // the number of bytes its Content-Length names
};

class LoopbackHttpServer {
 public:
  // Listens on 127.0.0.1 at a port the system chooses. A connection beyond the script gets its
  // request read and recorded, then an orderly close without an answer.
  explicit LoopbackHttpServer(std::vector<ScriptedReply> script);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "127.0.0.1:PORT", the server name a client connects to.
  std::u16string HostText() const;
  // Every request received so far, in order of arrival.
  std::vector<ReceivedRequest> Requests() const;

 private:
  void Serve();
  void Answer(SOCKET client, const ScriptedReply* reply);
  ReceivedRequest ReadRequest(SOCKET client) const;
  bool WaitUntilReadable(SOCKET socket) const;
  bool StopRequested(std::chrono::milliseconds wait) const;

  std::vector<ScriptedReply> script_;
  SOCKET listener_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable stopped_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

// A loopback port on which nothing listens: bound, so that nobody else takes it, never listening.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  std::u16string HostText() const;

 private:
  SOCKET socket_ = INVALID_SOCKET;
  uint16_t port_ = 0;
};

}  // namespace platform::testing
