#include "exchange/code_page_text.h"

#include <algorithm>

#include "platform/code_page.h"

namespace pelmorand {

std::vector<char> ToCodePageBytes(const StringValue& text) {
  if (text.Length() == 0) {
    return {};
  }
  const char16_t* characters = text.View().data();
  const uint32_t needed = platform::WideToAnsi(characters, text.Length(), nullptr, 0);
  std::vector<char> bytes(needed);
  const uint32_t produced =
      needed == 0 ? 0 : platform::WideToAnsi(characters, text.Length(), bytes.data(), needed);
  bytes.resize(produced);
  return bytes;
}

bool ResponseBytes::Append(const char* bytes, uint32_t count) {
  if (size_ + count > kLargestBody) {
    return false;
  }
  size_ += count;
  while (count > 0) {
    if (blocks_.empty() || blocks_.back().size() == kBlockSize) {
      blocks_.emplace_back().reserve(kBlockSize);
    }
    Block& block = blocks_.back();
    const size_t piece = std::min<size_t>(count, kBlockSize - block.size());
    block.insert(block.end(), bytes, bytes + piece);
    bytes += piece;
    count -= static_cast<uint32_t>(piece);
  }
  return true;
}

StringValue ResponseBytes::TakeText() {
  StringValue text;
  if (size_ == 0) {
    return text;
  }
  const auto total = static_cast<uint32_t>(size_);
  char16_t* out = text.GetBuffer(total);
  if (out == nullptr) {
    *this = ResponseBytes();
    return text;
  }
  uint32_t written = 0;
  // Windows-1252 gives one unit for every byte, so each block converts on its own.
  for (Block& block : blocks_) {
    written += platform::AnsiToWide(block.data(), static_cast<uint32_t>(block.size()),
                                    out + written, total - written);
    block = Block();
  }
  blocks_.clear();
  size_ = 0;
  text.ReleaseBuffer(written);
  return text;
}

}  // namespace pelmorand
