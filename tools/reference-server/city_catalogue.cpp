/*
 * Looks up the server's data files under its folder and returns their bytes unchanged. A city's
 * name is checked before it becomes part of a path.
 */
#include "tools/reference-server/city_catalogue.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pelmorand::reference_server {
namespace {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives nothing, while an empty file gives an empty string.
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// City names come from the device: only plain names may become file names.
bool IsPlainCityName(std::string_view name) {
  // Dots and slashes are not in the set, so neither ".." nor a subfolder can be named; accented
  // letters are refused too.
  const auto plain = [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == ' ' || ch == '-' || ch == '_';
  };
  return !name.empty() && std::all_of(name.begin(), name.end(), plain);
}

}  // namespace

std::optional<std::string> CityCatalogue::InitialData() const {
  return ReadWholeFile(folder_ / "initial.txt");
}

std::optional<std::string> CityCatalogue::CityData(std::string_view name) const {
  if (!IsPlainCityName(name)) {
    return std::nullopt;
  }
  return ReadWholeFile(folder_ / "cities" / (std::string(name) + ".txt"));
}

}  // namespace pelmorand::reference_server
