// pelmorand-reference-server: the update server's side of the exchange, on loopback.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/reference-server/reference_server.h"

namespace {

pelmorand::reference_server::ReferenceServer* runningServer = nullptr;

void StopOnSignal(int) {
  if (runningServer != nullptr) {
    runningServer->Stop();
  }
}

}  // namespace

int main(int argc, char** argv) {
  using pelmorand::reference_server::ParseCommandLine;
  const auto parsed =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), PELMORAND_REFERENCE_DATA);
  if (parsed.helpWanted) {
    std::fputs(pelmorand::reference_server::kUsage, stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "pelmorand-reference-server: %s\n", parsed.error.c_str());
    return 2;
  }
  pelmorand::reference_server::ReferenceServer server(parsed.options);
  if (!server.LogIsReady()) {
    std::fprintf(stderr, "pelmorand-reference-server: cannot write the log %s\n",
                 parsed.options.logFile.c_str());
    return 1;
  }
  const int port = server.Bind();
  if (port < 0) {
    std::fprintf(stderr, "pelmorand-reference-server: cannot listen on 127.0.0.1:%u\n",
                 static_cast<unsigned>(parsed.options.port));
    return 1;
  }
  runningServer = &server;
  std::signal(SIGTERM, StopOnSignal);
  std::signal(SIGINT, StopOnSignal);
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return server.Serve() ? 0 : 1;
}
