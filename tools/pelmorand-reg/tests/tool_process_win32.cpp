/*
 * Starts the tool as a child process whose standard output and errors go to two files, then reads
 * both back into the outcome. Files need no reader while the child runs, so a long output cannot
 * block it as a full pipe would.
 */
#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/support/win32/windows_text.h"
#include "tools/pelmorand-reg/tests/process_win32.h"
#include "tools/pelmorand-reg/tests/tool_process.h"

namespace pelmorand::registry_tool {
namespace {

// A file that cannot be opened gives an empty text, not an error.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The TRUE lets a child process inherit the handle. CREATE_NEW fails when the name is taken, so
// old output is never mixed in, and the sharing flags allow reading and deleting while another
// handle is open.
HANDLE InheritableFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ToolOutcome RunTool(const std::vector<std::string>& arguments,
                    const std::filesystem::path& folder) {
  const std::filesystem::path program = ThisProgramFolder() / PELMORAND_REG_PROGRAM_NAME;
  std::vector<std::wstring> wide_arguments;
  for (const std::string& argument : arguments) {
    wide_arguments.push_back(test::WideFromUtf8(argument));
  }
  // Files of each run's own: a handle inherited by a helper process the system starts beside the
  // tool may outlive the tool and keep its files open.
  static unsigned runs = 0;
  const std::string run = std::to_string(++runs);
  const std::filesystem::path out_path = folder / ("out-" + run);
  const std::filesystem::path errors_path = folder / ("errors-" + run);
  ToolOutcome outcome;
  HANDLE out = InheritableFile(out_path);
  HANDLE errors = InheritableFile(errors_path);
  // If either file could not be made, the tool is not started and exit_code keeps its initial
  // value.
  if (out != INVALID_HANDLE_VALUE && errors != INVALID_HANDLE_VALUE) {
    outcome.exit_code = RunAndWait(program.wstring(), wide_arguments, out, errors);
  }
  if (out != INVALID_HANDLE_VALUE) {
    CloseHandle(out);
  }
  if (errors != INVALID_HANDLE_VALUE) {
    CloseHandle(errors);
  }
  outcome.out = FileText(out_path);
  outcome.errors = FileText(errors_path);
  return outcome;
}

}  // namespace pelmorand::registry_tool
