#include <string>

#include "platform/error.h"
#include "platform/string_resources.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

// Room the platform may fill with one string-table text, terminator included.
constexpr uint32_t kResourceTextRoom = 1024;

}  // namespace

bool StringValue::LoadResourceText(platform::ModuleInstance instance, uint32_t id) {
  char16_t* target = GetBuffer(kResourceTextRoom);
  if (target == nullptr) {
    return false;
  }
  int32_t copied = platform::LoadStringResource(instance, id, target, kResourceTextRoom);
  if (copied <= 0) {
    // Whatever the platform left behind, a text that was not loaded leaves the empty text.
    target[0] = u'\0';
  }
  ReleaseBuffer(kAll);
  return copied > 0;
}

StringValue StringValue::LastErrorText() {
  std::u16string text = platform::SystemErrorText(platform::LastError());
  return FromPiece(text.c_str(), static_cast<uint32_t>(text.size()));
}

}  // namespace pelmorand
