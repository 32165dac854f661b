// A loopback HTTP server for tests. It takes the connections that reach it one after another,
// reads each request whole, keeps its exact bytes and answers with the next scripted reply,
// written byte for byte, so that tests can send well-formed answers as well as broken ones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/loopback_sockets.h"

namespace pelmorand::test {

// The steps of one answer, carried out in order after the request was read. After the last
// step the connection is closed in an orderly way unless a step reset it.
class ScriptedReply {
 public:
  ScriptedReply& Send(std::string bytes);
  ScriptedReply& Stall(std::chrono::milliseconds duration);
  // Sends `bytes` one at a time, each after a pause of `gap`: a peer that never falls silent for
  // long, yet brings next to nothing.
  ScriptedReply& Trickle(std::string_view bytes, std::chrono::milliseconds gap);
  // Closes with a TCP reset (SO_LINGER 0); later steps are not carried out.
  ScriptedReply& Reset();
  // Waits until `release` is ready, however long that takes, so that a test can keep a client
  // inside its exchange for exactly as long as it needs it there.
  ScriptedReply& Hold(std::shared_future<void> release);

  struct Step {
    enum class Kind { kSend, kStall, kReset, kHold };
    Kind kind;
    std::string bytes;
    std::chrono::milliseconds duration{0};
    std::shared_future<void> release{};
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

class ScriptedHttpServer {
 public:
  // Listens on 127.0.0.1 at a port the system chooses. A connection beyond the script gets its
  // request read and recorded, then an orderly close without an answer.
  explicit ScriptedHttpServer(std::vector<ScriptedReply> script);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "127.0.0.1:PORT", the server name a client connects to.
  std::u16string HostText() const;
  // Every request received so far, in order of arrival.
  std::vector<ReceivedRequest> Requests() const;

 private:
  void Serve();
  void Answer(sockets::Socket client, const ScriptedReply* reply);
  bool WaitUntilReady(sockets::Socket socket, bool forWriting) const;
  bool StopRequested(std::chrono::milliseconds wait) const;
  bool WaitForRelease(const std::shared_future<void>& release) const;
  ReceivedRequest ReadRequest(sockets::Socket client) const;
  bool SendAll(sockets::Socket client, std::string_view bytes) const;

  std::vector<ScriptedReply> script_;
  sockets::Socket listener_ = sockets::kNoSocket;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable stopping_;
  bool stopRequested_ = false;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

}  // namespace pelmorand::test
