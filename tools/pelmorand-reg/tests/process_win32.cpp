#include "tools/pelmorand-reg/tests/process_win32.h"

#include "tests/support/win32/windows_text.h"

namespace pelmorand::registry_tool {
namespace {

// Generous: the programs end in well under a second, but a hang must not stop the suite.
constexpr DWORD kProcessTimeLimitMs = 60000;

}  // namespace

std::filesystem::path ThisProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

int RunAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments, HANDLE out,
               HANDLE errors) {
  std::wstring command_line = test::QuotedArgument(program);
  for (const std::wstring& argument : arguments) {
    command_line += L" " + test::QuotedArgument(argument);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  // Without an application name the system finds the program as a command line would. No
  // console: the output goes to the files given, and a console would cost a host process.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  int exit_code = -1;
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, kProcessTimeLimitMs) == WAIT_OBJECT_0 &&
      GetExitCodeProcess(process.hProcess, &code)) {
    exit_code = static_cast<int>(code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exit_code;
}

}  // namespace pelmorand::registry_tool
