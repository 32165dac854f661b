// pelmorand-bench-server: the update server at its lightest, for timing the client. Every file
// of the bodies folder is read once at start; a POST to /NAME answers 200 with the update
// server's two fields and the bytes of NAME, sent from memory without a copy. With --record,
// each request body is written to FILE, so that another client can send the very same bytes.
#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr char kUsage[] =
    "usage: pelmorand-bench-server --bodies DIR [--record FILE]\n"
    "Listens on 127.0.0.1 at a port the system chooses and prints \"listening on "
    "127.0.0.1:PORT\".\n";

httplib::Server* runningServer = nullptr;

void StopOnSignal(int) {
  if (runningServer != nullptr) {
    runningServer->stop();
  }
}

std::map<std::string, std::string> ReadBodies(const std::filesystem::path& folder) {
  std::map<std::string, std::string> bodies;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      std::ifstream file(entry.path(), std::ios::binary);
      bodies[entry.path().filename().string()] =
          std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  return bodies;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path bodiesFolder;
  std::filesystem::path recordFile;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string option = argv[index];
    if (option == "--bodies") {
      bodiesFolder = argv[index + 1];
    } else if (option == "--record") {
      recordFile = argv[index + 1];
    }
  }
  if (argc % 2 == 0 || bodiesFolder.empty() || !std::filesystem::is_directory(bodiesFolder)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::map<std::string, std::string> bodies = ReadBodies(bodiesFolder);

  httplib::Server server;
  server.set_keep_alive_max_count(1);
  server.Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
    if (!recordFile.empty()) {
      std::ofstream(recordFile, std::ios::binary | std::ios::trunc) << request.body;
    }
    const auto found = bodies.find(request.path.substr(request.path.empty() ? 0 : 1));
    if (found == bodies.end()) {
      response.status = 404;
      return;
    }
    const std::string& body = found->second;
    response.status = 200;
    response.set_header("sessionId", "bench.");
    // The updater reads the code up to the next capital C, so the field carries its own.
    response.set_header("ServerMSG", "1000C");
    if (body.empty()) {
      response.set_content("", "text/plain");
      return;
    }
    response.set_content_provider(
        body.size(), "text/plain", [&body](size_t offset, size_t length, httplib::DataSink& sink) {
          return sink.write(body.data() + offset, std::min(length, body.size() - offset));
        });
  });

  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fputs("pelmorand-bench-server: cannot listen on 127.0.0.1\n", stderr);
    return 1;
  }
  runningServer = &server;
  std::signal(SIGTERM, StopOnSignal);
  std::signal(SIGINT, StopOnSignal);
  std::printf("listening on 127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
