// Windows starts another instance with CreateProcessW over inherited pipes; its names are the
// session's, and the tests' names are their own.
#include "platform/tests/instance_process.h"

#include <windows.h>

namespace platform::tests {
namespace {

// Generous bounds on a child that should answer at once, so that a fault fails the test rather
// than hanging it.
constexpr DWORD kChildTimeout = 30000;
// The exit code Kill() gives, told apart from the roles' own.
constexpr UINT kKilledExitCode = 9;

}  // namespace

struct OtherInstance::Process {
  HANDLE process = nullptr;
  HANDLE toChild = nullptr;
  HANDLE fromChild = nullptr;
  bool killed = false;
};

OtherInstance::OtherInstance(std::string_view role, const std::string& name)
    : process_(std::make_unique<Process>()) {
  SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
  HANDLE childInput = nullptr;
  HANDLE childOutput = nullptr;
  if (!CreatePipe(&childInput, &process_->toChild, &inherited, 0) ||
      !CreatePipe(&process_->fromChild, &childOutput, &inherited, 0)) {
    return;
  }
  SetHandleInformation(process_->toChild, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(process_->fromChild, HANDLE_FLAG_INHERIT, 0);
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " +
                             std::wstring(role.begin(), role.end()) + L" " +
                             std::wstring(name.begin(), name.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &started)) {
    process_->process = started.hProcess;
    CloseHandle(started.hThread);
  }
  CloseHandle(childInput);
  CloseHandle(childOutput);
}

OtherInstance::~OtherInstance() {
  if (process_->process != nullptr) {
    if (WaitForSingleObject(process_->process, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_->process, 1);
    }
    CloseHandle(process_->process);
  }
  CloseHandle(process_->toChild);
  CloseHandle(process_->fromChild);
}

std::string OtherInstance::ReadLine() {
  std::string line;
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(process_->fromChild, &byte, 1, &read, nullptr) && read == 1 && byte != '\n') {
    line.push_back(byte);
  }
  return line;
}

void OtherInstance::LetGo() {
  DWORD written = 0;
  WriteFile(process_->toChild, "\n", 1, &written, nullptr);
}

void OtherInstance::Kill() {
  process_->killed = TerminateProcess(process_->process, kKilledExitCode) != 0;
}

int OtherInstance::Wait() {
  DWORD code = 0;
  if (WaitForSingleObject(process_->process, kChildTimeout) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process_->process, &code)) {
    return kStillRunning;
  }
  if (process_->killed && code == kKilledExitCode) {
    return kKilled;
  }
  return static_cast<int>(code);
}

void ReportToParent(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

void WaitForParent() {
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1 &&
         byte != '\n') {
  }
}

std::string ThisProcessNumber() {
  return std::to_string(GetCurrentProcessId());
}

// The session's names need no place of the test's own.
struct PrivateInstanceNames::Place {};

PrivateInstanceNames::PrivateInstanceNames() = default;
PrivateInstanceNames::~PrivateInstanceNames() = default;

bool PrivateInstanceNames::ready() const {
  return true;
}

// Every role of the Windows tests is a shared one.
std::optional<int> PlayPlatformRole(std::string_view /*role*/, std::string_view /*name*/) {
  return std::nullopt;
}

}  // namespace platform::tests
