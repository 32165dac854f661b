#include "tools/reference-server/server_options.h"

#include <charconv>
#include <map>

namespace pelmorand::reference_server {

const char kUsage[] =
    "usage: pelmorand-reference-server [--port N] [--data DIR] [--log FILE]\n"
    "                                  [--mode normal|redirect|401|500] [--redirect-to HOST:PORT]\n"
    "Listens on 127.0.0.1 (port 0, the default, lets the system choose) and prints\n"
    "\"listening on 127.0.0.1:PORT\" once it accepts requests.\n";

namespace {

bool ParsePort(const std::string& text, uint16_t* port) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) {
    return false;
  }
  *port = static_cast<uint16_t>(value);
  return true;
}

bool ParseMode(const std::string& text, ServerMode* mode) {
  static const std::map<std::string, ServerMode> kModes = {
      {"normal", ServerMode::kNormal},
      {"redirect", ServerMode::kRedirect},
      {"401", ServerMode::kUnauthorized},
      {"500", ServerMode::kServerError},
  };
  const auto found = kModes.find(text);
  if (found == kModes.end()) {
    return false;
  }
  *mode = found->second;
  return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& defaultDataFolder) {
  ParsedCommandLine parsed;
  parsed.options.dataFolder = defaultDataFolder;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& option = arguments[index];
    if (option == "--help") {
      parsed.helpWanted = true;
      return parsed;
    }
    if (index + 1 == arguments.size()) {
      parsed.error =
          option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected argument " + option;
      return parsed;
    }
    const std::string& value = arguments[++index];
    bool valid = true;
    if (option == "--port") {
      valid = ParsePort(value, &parsed.options.port);
    } else if (option == "--data") {
      parsed.options.dataFolder = value;
    } else if (option == "--log") {
      parsed.options.logFile = value;
    } else if (option == "--mode") {
      valid = ParseMode(value, &parsed.options.mode);
    } else if (option == "--redirect-to") {
      parsed.options.redirectTarget = value;
    } else {
      parsed.error = "unknown option " + option;
      return parsed;
    }
    if (!valid) {
      parsed.error = "invalid value for " + option + ": " + value;
      return parsed;
    }
  }
  return parsed;
}

}  // namespace pelmorand::reference_server
