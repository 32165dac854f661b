// pelmorand-bench-server: the update server at its lightest, for timing the client. Every file
// of the bodies folder is read once at start; a POST to /NAME answers 200 with the update
// server's two fields and the bytes of NAME, sent from memory without a copy; a NAME ending in
// ".gz" goes out as it is with "Content-Encoding: gzip", every other one plain whatever the
// request asks. With --record, each request body is written to FILE, so that another client can
// send the very same bytes. With --rate, every body is paced at that many bytes a second, as a
// slow link would bring it.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr char kUsage[] =
    "usage: pelmorand-bench-server --bodies DIR [--record FILE] [--rate BYTES_PER_SECOND]\n"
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
  double rate = 0;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string option = argv[index];
    if (option == "--bodies") {
      bodiesFolder = argv[index + 1];
    } else if (option == "--record") {
      recordFile = argv[index + 1];
    } else if (option == "--rate") {
      rate = std::atof(argv[index + 1]);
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
    if (found->first.ends_with(".gz")) {
      response.set_header("Content-Encoding", "gzip");
    }
    if (body.empty()) {
      response.set_content("", "text/plain");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    response.set_content_provider(
        body.size(), "text/plain",
        [&body, rate, start](size_t offset, size_t length, httplib::DataSink& sink) {
          if (rate <= 0) {
            return sink.write(body.data() + offset, std::min(length, body.size() - offset));
          }
          // A piece at a time, each when the link would have brought the bytes before it.
          constexpr size_t kPiece = 16 * 1024;
          const size_t now = std::min({length, body.size() - offset, kPiece});
          std::this_thread::sleep_until(
              start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(static_cast<double>(offset) / rate)));
          return sink.write(body.data() + offset, now);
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
