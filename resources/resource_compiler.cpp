// pelmorand-resource-compiler SCRIPT OUTPUT: turns the resource script into the C++ tables that
// the POSIX build links in place of real resources.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "resources/resource_script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pelmorand-resource-compiler SCRIPT OUTPUT\n";
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::ostringstream source;
  source << input.rdbuf();
  resources::ResourceScript script;
  std::string error;
  if (!resources::ParseResourceScript(source.str(), &script, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output << resources::WriteResourceTable(script,
                                          std::filesystem::path(argv[1]).filename().string());
  output.close();
  if (!output) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
