#include <algorithm>

#include "text/format_text.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

// Callers keep formatted texts within this many characters; longer results are cut.
constexpr uint32_t kFormatRoom = 2048;

}  // namespace

uint32_t StringValue::Format(const char16_t* format,
                             std::initializer_list<FormatArgument> arguments) {
  // Formatted aside first: an argument may be this string's own text.
  char16_t formatted[kFormatRoom + 1];
  uint32_t count = text::FormatText(format, arguments, formatted, kFormatRoom + 1);
  char16_t* target = GetBuffer(kFormatRoom);
  if (target == nullptr) {
    return length;
  }
  std::copy_n(formatted, count + 1, target);
  return ReleaseBuffer(kAll);
}

}  // namespace pelmorand
