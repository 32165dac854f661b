#include "platform/posix/message_box_icon.h"

#include "platform/message_box.h"

namespace platform::posix {

MessageBoxIcon IconForFlags(uint32_t flags) {
  // The icon is one number in these four bits, not a set of bits: exclamation (0x30) includes
  // the stop bit (0x10).
  constexpr uint32_t kIconBits = 0xF0;
  switch (flags & kIconBits) {
    case message_box::kIconExclamation:
      return MessageBoxIcon::kWarning;
    case message_box::kIconStop:
      return MessageBoxIcon::kError;
    default:
      return MessageBoxIcon::kInformation;
  }
}

}  // namespace platform::posix
