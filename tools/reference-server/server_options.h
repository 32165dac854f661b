// The reference server's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pelmorand::reference_server {

enum class ServerMode : uint8_t {
  kNormal,        // answers as the update server does
  kRedirect,      // sends requests on to another host with a 302
  kUnauthorized,  // answers every request with 401
  kServerError,   // answers every request with 500 and code 1004
};

struct ServerOptions {
  uint16_t port = 0;  // 0: the system chooses one, and the server prints it
  std::filesystem::path dataFolder;
  std::filesystem::path logFile;  // empty: no log
  ServerMode mode = ServerMode::kNormal;
  // Where the redirect mode sends requests, as the updater takes a host: "name:port". Empty:
  // "localhost:" and the server's own port.
  std::string redirectTarget;
};

struct ParsedCommandLine {
  ServerOptions options;
  bool helpWanted = false;
  std::string error;  // what is wrong with the command line; empty when nothing is
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& defaultDataFolder);

extern const char kUsage[];

}  // namespace pelmorand::reference_server
