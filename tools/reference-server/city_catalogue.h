// The data the server hands out, read from its data folder at every request so that a file
// changed while the server runs is served as it now stands: "initial.txt" answers an initial
// request, "cities/<name>.txt" holds the data of one city. The bytes go out as they are stored
// (Windows-1252 text, the code page the updater reads).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelmorand::reference_server {

class CityCatalogue {
 public:
  explicit CityCatalogue(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::optional<std::string> InitialData() const;
  // Nothing for a name that has no file, or that could reach outside the cities folder.
  std::optional<std::string> CityData(std::string_view name) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace pelmorand::reference_server
