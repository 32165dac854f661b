#include "tests/support/tls_front.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pelmorand::test {
namespace {

constexpr int kPollMs = 100;
// Only keeps a front that never answers from hanging the suite.
constexpr std::chrono::seconds kBound{30};

[[noreturn]] void GiveUp(const char* why) {
  std::fprintf(stderr, "TLS front: %s\n", why);
  std::exit(2);
}

uint16_t ControlPort() {
  const char* text = std::getenv("PELMORAND_TEST_TLS_FRONTS");
  const long port = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  if (port <= 0 || port > 65535) {
    GiveUp("no control port in PELMORAND_TEST_TLS_FRONTS");
  }
  return static_cast<uint16_t>(port);
}

void SendAll(sockets::Socket socket, std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!bytes.empty()) {
    if (std::chrono::steady_clock::now() > deadline ||
        sockets::WaitUntilReady(socket, true, kPollMs) == sockets::Readiness::kFailed) {
      GiveUp("the control port takes no request");
    }
    const long sent = sockets::Send(socket, bytes.data(), bytes.size());
    if (sent == sockets::kBroken) {
      GiveUp("the control port takes no request");
    }
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
  }
}

std::string ReadLine(sockets::Socket socket) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  std::string line;
  while (line.find('\n') == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline ||
        sockets::WaitUntilReady(socket, false, kPollMs) == sockets::Readiness::kFailed) {
      GiveUp("the control port gives no front");
    }
    char chunk[64];
    const long got = sockets::Receive(socket, chunk, sizeof chunk);
    if (got == 0 || got == sockets::kBroken) {
      GiveUp("the control port gives no front");
    }
    if (got > 0) {
      line.append(chunk, static_cast<size_t>(got));
    }
  }
  return line;
}

}  // namespace

std::optional<std::string> WhyNoTlsFronts() {
  if (const char* skip = std::getenv("PELMORAND_TEST_TLS_SKIP"); skip != nullptr && *skip) {
    return std::string(skip);
  }
  if (const char* fronts = std::getenv("PELMORAND_TEST_TLS_FRONTS");
      fronts == nullptr || !*fronts) {
    return std::string("not run through tests/support/tls/with_test_trust.sh");
  }
  return std::nullopt;
}

TlsFront::TlsFront(const char* kind, uint16_t backendPort) {
  control_ = sockets::ConnectLoopback(ControlPort());
  if (control_ == sockets::kNoSocket) {
    GiveUp("the control port refused the connection");
  }
  SendAll(control_, std::string(kind) + " " + std::to_string(backendPort) + "\n");
  const long port = std::strtol(ReadLine(control_).c_str(), nullptr, 10);
  if (port <= 0 || port > 65535) {
    GiveUp("the control port gave no port");
  }
  port_ = static_cast<uint16_t>(port);
}

TlsFront::~TlsFront() {
  sockets::Close(control_);
}

std::u16string TlsFront::HostText() const {
  const std::string text = "localhost:" + std::to_string(port_);
  return std::u16string(text.begin(), text.end());
}

}  // namespace pelmorand::test
