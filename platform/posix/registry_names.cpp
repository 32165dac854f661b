#include "platform/posix/registry_names.h"

#include <locale.h>
#include <wctype.h>

#include "platform/error.h"

namespace platform::registry_names {
namespace {

char16_t AsciiUpperCase(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

// Folded names are stored, so the mapping must not depend on the locale the process happens to
// run in, or a name stored by one program would not be found by another. glibc always has
// C.UTF-8; without it only ASCII letters would fold. ASCII folds the same in every locale, and
// the program's own names are ASCII: C.UTF-8 is loaded (a few files read and mapped) only for
// the first name that is not.
char16_t UpperCase(char16_t unit) {
  if (unit < 0x80) {
    return AsciiUpperCase(unit);
  }
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (unit >= 0xD800 && unit <= 0xDFFF) {
    return unit;
  }
  if (unicode == locale_t{}) {
    return unit;
  }
  const wint_t upper = towupper_l(unit, unicode);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

}  // namespace

std::string StoredName(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size() * 2);
  for (char16_t unit : name) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::u16string NameFromStored(std::string_view bytes) {
  std::u16string name;
  name.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    name.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return name;
}

std::string FoldedName(std::u16string_view name) {
  std::string bytes;
  bytes.reserve(name.size() * 2);
  for (char16_t unit : name) {
    const char16_t upper = UpperCase(unit);
    bytes.push_back(static_cast<char>(upper >> 8));
    bytes.push_back(static_cast<char>(upper & 0xFF));
  }
  return bytes;
}

bool SplitKeyPath(const char16_t* path, std::vector<std::u16string>* names) {
  names->clear();
  if (path == nullptr) {
    return true;
  }
  std::u16string_view rest(path);
  if (!rest.empty() && rest.front() == u'\\') {
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    const size_t separator = rest.find(u'\\');
    const std::u16string_view name = rest.substr(0, separator);
    if (name.empty()) {
      return false;
    }
    names->emplace_back(name);
    if (separator == std::u16string_view::npos) {
      break;
    }
    rest.remove_prefix(separator + 1);
    if (rest.empty()) {
      return false;
    }
  }
  return true;
}

uint32_t CopyName(std::u16string_view name, char16_t* buffer, uint32_t* length) {
  if (name.size() >= *length) {
    return error_code::kMoreData;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = u'\0';
  *length = static_cast<uint32_t>(name.size());
  return error_code::kSuccess;
}

}  // namespace platform::registry_names
