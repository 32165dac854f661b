#include <windows.h>
#include <wininet.h>

#include <vector>

#include "tests/end_to_end/test_device.h"
#include "tests/support/test_registry.h"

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

struct CookiesForgotten {
  CookiesForgotten() { ForgetLastingCookies(); }
  ~CookiesForgotten() { ForgetLastingCookies(); }
  CookiesForgotten(const CookiesForgotten&) = delete;
  CookiesForgotten& operator=(const CookiesForgotten&) = delete;
};

}  // namespace

struct TestDevice::Place {
  TestRegistry programKeysEmptied;
  CookiesForgotten cookiesForgotten;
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

}  // namespace pelmorand::test
