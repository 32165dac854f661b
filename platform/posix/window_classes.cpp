#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/error.h"
#include "platform/posix/window_manager.h"
#include "platform/windows.h"

namespace platform {
namespace {

struct ClassTable {
  std::mutex mutex;
  std::vector<posix::RegisteredClass> classes;
};

ClassTable& Classes() {
  static ClassTable table;
  return table;
}

char16_t FoldAsciiCase(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

}  // namespace

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.handler == nullptr || windowClass.className == nullptr ||
      windowClass.className[0] == u'\0') {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  for (const posix::RegisteredClass& known : table.classes) {
    if (posix::SameClassName(known.name, windowClass.className)) {
      SetLastError(error_code::kClassAlreadyExists);
      return false;
    }
  }
  table.classes.push_back({windowClass.className, windowClass.handler});
  return true;
}

namespace posix {

std::optional<RegisteredClass> FindWindowClass(std::u16string_view name) {
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  for (const RegisteredClass& known : table.classes) {
    if (SameClassName(known.name, name)) {
      return known;
    }
  }
  return std::nullopt;
}

bool SameClassName(std::u16string_view first, std::u16string_view second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [](char16_t a, char16_t b) { return FoldAsciiCase(a) == FoldAsciiCase(b); });
}

}  // namespace posix
}  // namespace platform
