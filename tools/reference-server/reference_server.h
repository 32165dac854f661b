// The reference update server on loopback: the HTTP around the answers of update_answer.h, the
// session cookie, the modes that answer with a redirect, a 401 or a 500, and the request log.
#pragma once

#include <memory>

#include "tools/reference-server/server_options.h"

namespace pelmorand::reference_server {

class ReferenceServer {
 public:
  explicit ReferenceServer(ServerOptions options);
  ~ReferenceServer();
  ReferenceServer(const ReferenceServer&) = delete;
  ReferenceServer& operator=(const ReferenceServer&) = delete;

  // Binds 127.0.0.1 at the options' port, or at one the system chooses for port 0; the port
  // bound, or -1.
  int Bind();
  // False when a log was asked for and its file cannot be written.
  bool LogIsReady() const;
  // Answers requests until Stop(); false when it could not serve.
  bool Serve();
  void Stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pelmorand::reference_server
