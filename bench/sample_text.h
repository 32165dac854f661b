// Text shaped like the city data a server sends: printable Windows-1252 bytes in lines, with a
// few bytes above 0x7F, the same every run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace pelmorand::bench {

inline std::string SampleCityData(size_t size) {
  static constexpr char kLine[] =
      "Velmora;Caf\xe9 du Port;Rue des Ancres 4;08:00-22:00;\x80 12;\x93quiet\x94 terrace\r\n";
  std::string data;
  data.reserve(size);
  while (data.size() < size) {
    data.append(kLine, std::min(sizeof(kLine) - 1, size - data.size()));
  }
  return data;
}

}  // namespace pelmorand::bench
