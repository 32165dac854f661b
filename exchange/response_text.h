// The text of a response body, made as its bytes arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/heap.h"
#include "text/string_value.h"

namespace pelmorand {

// When the response states the body's length, the text's room is taken once, before the first
// byte, and every piece is widened straight into it: the bytes are never held whole. A body
// without a stated length, and whatever arrives beyond the stated one, is kept as bytes in
// blocks of a fixed size (collecting costs time in proportion to the bytes and never copies what
// is already in) and widened at the end, block by block, each released as it goes.
class ResponseText {
 public:
  // A text's length is a 32-bit count, and its indexes are signed.
  static constexpr uint64_t kLargestBody = 0x7FFFFFF0u;

  // `statedLength`: the body's length as the response gives it, when it does.
  explicit ResponseText(std::optional<uint64_t> statedLength);
  // The room is written through a pointer into the text it belongs to.
  ResponseText(const ResponseText&) = delete;
  ResponseText& operator=(const ResponseText&) = delete;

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

  void Keep(const char* bytes, uint32_t count);
  void Clear();

  StringValue text_;
  // The stated length's room in text_, and how much of it is widened; null when there is none.
  char16_t* room_ = nullptr;
  uint32_t roomSize_ = 0;
  uint32_t widened_ = 0;
  // Bytes that arrived after the first piece that did not fit the room, or all of them.
  std::vector<Block> blocks_;
  uint64_t size_ = 0;
};

}  // namespace pelmorand
