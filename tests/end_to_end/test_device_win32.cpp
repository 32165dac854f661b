#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/end_to_end/test_device.h"
#include "tests/support/test_registry.h"
#include "tests/support/win32/windows_text.h"

namespace pelmorand::test {
namespace {

// The programs of the build lie beside the test program.
std::filesystem::path BuildProgram(const wchar_t* name) {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return std::filesystem::path(path).parent_path() / name;
}

// WinINet keeps lasting cookies for the user, whatever program or device set them, and every
// loopback server is the same host to it: each device starts without any and leaves none.
// Windows names the container "cookie:", Wine "Cookie:".
void ForgetLastingCookies() {
  for (const wchar_t* container : {L"cookie:", L"Cookie:"}) {
    for (;;) {
      DWORD size = 0;
      FindFirstUrlCacheEntryW(container, nullptr, &size);
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        break;
      }
      std::vector<char> room(size);
      auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(room.data());
      const HANDLE search = FindFirstUrlCacheEntryW(container, entry, &size);
      if (search == nullptr) {
        break;
      }
      const bool deleted = DeleteUrlCacheEntryW(entry->lpszSourceUrlName);
      FindCloseUrlCache(search);
      if (!deleted) {
        break;
      }
    }
  }
}

constexpr wchar_t kInstanceName[] = L"{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";

// Wine's own call for the Unix name of a Windows path; real Windows has none.
using UnixFileName = char* (*)(const wchar_t* path);

UnixFileName WineUnixFileName() {
  return reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

std::string UnixPath(UnixFileName unixFileName, const std::filesystem::path& path) {
  char* const name = unixFileName(path.c_str());
  if (name == nullptr) {
    throw std::runtime_error("no Unix name for " + path.string());
  }
  std::string unix(name);
  HeapFree(GetProcessHeap(), 0, name);
  return unix;
}

// Wine starts a Unix program as it starts a Windows one, but does not tell when it has ended.
void RunUnixLink(UnixFileName unixFileName, const std::filesystem::path& target,
                 const std::filesystem::path& link) {
  const std::filesystem::path program = L"Z:\\bin\\ln";
  std::wstring commandLine = L"ln -s " +
                             QuotedArgument(WideFromUtf8(UnixPath(unixFileName, target))) + L" " +
                             QuotedArgument(WideFromUtf8(UnixPath(unixFileName, link)));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
    throw std::runtime_error("ln could not be started");
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(std::filesystem::symlink_status(link)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

struct TestDevice::Place {
  TestRegistry programKeysEmptied;
  HANDLE instanceNameTaken = nullptr;
  Place() { ForgetLastingCookies(); }
  ~Place() {
    ForgetLastingCookies();
    if (instanceNameTaken != nullptr) {
      CloseHandle(instanceNameTaken);
    }
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
};

TestDevice::TestDevice()
    : programFolder_(root_.path() / "device"), place_(std::make_unique<Place>()) {
  std::filesystem::create_directory(programFolder_);
  std::filesystem::copy_file(BuildProgram(L"" PELMORAND_UPDATER_NAME), UpdaterCopy());
}

TestDevice::~TestDevice() = default;

std::filesystem::path TestDevice::UpdaterCopy() const {
  return programFolder_ / "pelmorand-updater.exe";
}

std::vector<std::string> TestDevice::Environment() const {
  return EnvironmentWith({}, {});
}

std::unique_ptr<StartedProcess> TestDevice::StartUpdaterBoundByFileModes() {
  return StartUpdater();
}

// The program's mutex cannot be made under a name that an event has.
void TestDevice::BreakInstanceLock() {
  if (place_->instanceNameTaken == nullptr) {
    place_->instanceNameTaken = CreateEventW(nullptr, TRUE, FALSE, kInstanceName);
  }
}

// The system's own, which no test chooses: Wine's null display has no bars, so the work area is
// the whole screen.
Platform ThisPlatform() {
  return Platform::kWin32;
}

std::string ScreenFields() {
  return "&scrsize=1024x768&wasize=1024x768";
}

std::filesystem::path RegistryToolProgram() {
  return BuildProgram(L"" PELMORAND_REG_NAME);
}

void PlantSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link) {
  if (const UnixFileName unixFileName = WineUnixFileName()) {
    RunUnixLink(unixFileName, target, link);
  } else if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                  SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    throw std::runtime_error("no symbolic link at " + link.string());
  }
  if (!std::filesystem::exists(std::filesystem::symlink_status(link))) {
    throw std::runtime_error("no symbolic link at " + link.string());
  }
}

}  // namespace pelmorand::test
