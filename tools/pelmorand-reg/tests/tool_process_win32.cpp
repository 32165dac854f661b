#include <windows.h>

#include <fstream>
#include <sstream>

#include "tools/pelmorand-reg/tests/tool_process.h"

namespace pelmorand::registry_tool {
namespace {

// Generous: the tool ends in well under a second, but a hang must not stop the suite.
constexpr DWORD kToolTimeLimitMs = 60000;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::wstring Wide(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The quoting the C runtime's argument parser undoes: backslashes count only before a quote.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += character;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::filesystem::path ThisProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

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
  std::wstring command_line = Quoted(program.wstring());
  for (const std::string& argument : arguments) {
    command_line += L" " + Quoted(Wide(argument));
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
  if (out != INVALID_HANDLE_VALUE && errors != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
      DWORD exit_code = 0;
      if (WaitForSingleObject(process.hProcess, kToolTimeLimitMs) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &exit_code)) {
        outcome.exit_code = static_cast<int>(exit_code);
      } else {
        TerminateProcess(process.hProcess, 1);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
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
