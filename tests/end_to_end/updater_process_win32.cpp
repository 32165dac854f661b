#include <windows.h>

#include <cwchar>

#include "tests/end_to_end/updater_process.h"
#include "tests/support/win32/windows_text.h"

namespace pelmorand::test {
namespace {

// The watcher ends within moments of the program it watches; the bound only keeps a fault of
// the watcher from hanging the suite.
constexpr DWORD kWatcherEndBoundMs = 30000;
// A killed process is gone at once; the bound only keeps the suite from hanging on the system.
constexpr DWORD kKillBoundMs = 30000;

std::wstring EnvironmentBlock(const std::vector<std::string>& environment) {
  std::wstring block;
  for (const std::string& entry : environment) {
    block += WideFromUtf8(entry);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::filesystem::path ThisProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::filesystem::path(path).parent_path();
}

struct Started {
  HANDLE process = nullptr;
  DWORD id = 0;
};

Started Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              const std::wstring* environmentBlock, HANDLE output, HANDLE errors, HANDLE input) {
  std::wstring commandLine = QuotedArgument(program.wstring());
  for (const std::string& argument : arguments) {
    commandLine += L" " + QuotedArgument(WideFromUtf8(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  // No console for the console programs (the registry tool, the watcher): their output goes to
  // the files given, and a console of their own would cost a console host process each.
  void* environment =
      environmentBlock == nullptr ? nullptr : const_cast<wchar_t*>(environmentBlock->c_str());
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, environment, nullptr, &startup,
                      &process)) {
    return {};
  }
  CloseHandle(process.hThread);
  return {process.hProcess, process.dwProcessId};
}

}  // namespace

struct StartedProcess::Running {
  HANDLE process = nullptr;
  DWORD id = 0;
  HANDLE watcher = nullptr;
};

StartedProcess::StartedProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               std::filesystem::path outputStem, MessageBoxes boxes)
    : outputStem_(std::move(outputStem)), running_(std::make_unique<Running>()) {
  HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE output = InheritableFile(outputStem_.wstring() + L".out", GENERIC_WRITE, CREATE_ALWAYS);
  // One handle, and with it one file position, for the program's own errors and the watcher's
  // lines.
  HANDLE errors = InheritableFile(outputStem_.wstring() + L".err", GENERIC_WRITE, CREATE_ALWAYS);
  const std::wstring block = EnvironmentBlock(environment);
  const Started started = Start(program, arguments, &block, output, errors, input);
  running_->process = started.process;
  running_->id = started.id;
  // The watcher finds the program by its number, which stays the program's for as long as this
  // process holds its handle, whether the program has ended by then or not.
  if (boxes == MessageBoxes::kWatched && started.process != nullptr) {
    running_->watcher = Start(ThisProgramFolder() / PELMORAND_WATCHER_NAME,
                              {std::to_string(started.id)}, nullptr, errors, errors, input)
                            .process;
    // Without a watcher the program's first box would wait for the whole bound.
    if (running_->watcher == nullptr) {
      TerminateProcess(running_->process, 1);
    }
  }
  CloseHandle(input);
  CloseHandle(output);
  CloseHandle(errors);
}

StartedProcess::~StartedProcess() {
  if (running_->process != nullptr) {
    if (!HasExited()) {
      Kill();
    }
    CloseHandle(running_->process);
  }
  if (running_->watcher != nullptr) {
    WaitForOutput();
    CloseHandle(running_->watcher);
  }
}

uint32_t StartedProcess::Id() const {
  return running_->id;
}

bool StartedProcess::HasExited() {
  return running_->process == nullptr || WaitForSingleObject(running_->process, 0) == WAIT_OBJECT_0;
}

int StartedProcess::ExitCode() const {
  DWORD code = 0;
  if (running_->process == nullptr || !GetExitCodeProcess(running_->process, &code)) {
    return -1;
  }
  return static_cast<int>(code);
}

void StartedProcess::Kill() {
  TerminateProcess(running_->process, 1);
  WaitForSingleObject(running_->process, kKillBoundMs);
}

void StartedProcess::WaitForOutput() {
  if (running_->watcher != nullptr &&
      WaitForSingleObject(running_->watcher, kWatcherEndBoundMs) != WAIT_OBJECT_0) {
    TerminateProcess(running_->watcher, 1);
  }
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::string text = Utf8FromWide(entry);
    const std::string name = text.substr(0, text.find('=', 1));
    bool keep = true;
    for (const std::string& unwanted : removed) {
      keep = keep && name != unwanted;
    }
    if (keep) {
      environment.push_back(text);
    }
  }
  FreeEnvironmentStringsW(block);
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

}  // namespace pelmorand::test
