#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "tools/pelmorand-reg/program_arguments.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {

// main's strings come in the ANSI code page, where a name such as "Lunebourg é" may not exist;
// the command line itself is UTF-16 and is split here as the C runtime would split it.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return {argv + 1, argv + argc};
  }
  std::vector<std::string> arguments;
  for (int index = 1; index < count; ++index) {
    arguments.push_back(Utf8FromUtf16(reinterpret_cast<const char16_t*>(wide[index])));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace pelmorand::registry_tool
