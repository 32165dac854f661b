#include "text/string_value.h"

namespace pelmorand {

StringValue StringValue::Left(uint32_t count) const {
  if (count < length) {
    return FromPiece(buffer, count);
  }
  return *this;
}

StringValue StringValue::Mid(uint32_t first, uint32_t count) const {
  // A string without text gives pieces without text.
  if (first > length) {
    return buffer == nullptr ? StringValue() : StringValue(u"");
  }
  if (count == kAll || static_cast<uint64_t>(first) + count > length) {
    count = length - first;
  }
  return FromPiece(buffer == nullptr ? nullptr : buffer + first, count);
}

StringValue StringValue::Right(int32_t count) const {
  if (static_cast<int64_t>(length) >= count) {
    // A count of 0 or less starts at or beyond the end: the empty string.
    int64_t first = static_cast<int64_t>(length) - count;
    return first > length ? Mid(length + 1) : Mid(static_cast<uint32_t>(first));
  }
  return *this;
}

}  // namespace pelmorand
