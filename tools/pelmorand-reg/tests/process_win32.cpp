#include "tools/pelmorand-reg/tests/process_win32.h"

namespace pelmorand::registry_tool {
namespace {

// Generous: the programs end in well under a second, but a hang must not stop the suite.
constexpr DWORD kProcessTimeLimitMs = 60000;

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

}  // namespace

std::wstring Wide(const std::string& utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::filesystem::path ThisProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

int RunAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments, HANDLE out,
               HANDLE errors) {
  std::wstring command_line = Quoted(program);
  for (const std::wstring& argument : arguments) {
    command_line += L" " + Quoted(argument);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  // Without an application name the system finds the program as a command line would.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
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
