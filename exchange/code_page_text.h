// Text and bytes in the ANSI code page (Windows-1252): the request body going out and the
// response body coming in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/heap.h"
#include "text/string_value.h"

namespace pelmorand {

// The text converted to the code page, sized to what the conversion produces.
std::vector<char> ToCodePageBytes(const StringValue& text);

// The bytes of a response body as they arrive. They are kept in blocks of a fixed size, so
// collecting them costs time in proportion to their number and never copies what is already
// in, and TakeText converts block by block, releasing each one as it goes: at no moment are
// the bytes held twice.
class ResponseBytes {
 public:
  // A text's length is a 32-bit count, and its indexes are signed.
  static constexpr uint64_t kLargestBody = 0x7FFFFFF0u;

  // False, keeping nothing of the piece, when the body would grow past kLargestBody.
  bool Append(const char* bytes, uint32_t count);
  uint64_t Size() const { return size_; }

  // The bytes as text, in the order received; empty text for no bytes, and also when the heap
  // has no room for the text (then shorter than Size() was). Leaves this empty.
  StringValue TakeText();

 private:
  // A whole large page, the unit the system hands such blocks out in.
  static constexpr size_t kBlockSize = size_t{2} << 20;
  using Block = std::vector<char, platform::LargeBlockAllocator<char>>;

  std::vector<Block> blocks_;
  uint64_t size_ = 0;
};

}  // namespace pelmorand
