#include "exchange/code_page_text.h"

#include <algorithm>
#include <cstring>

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
    if (lastBlockUsed_ == kBlockSize) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      lastBlockUsed_ = 0;
    }
    const size_t piece = std::min<size_t>(count, kBlockSize - lastBlockUsed_);
    std::memcpy(blocks_.back().get() + lastBlockUsed_, bytes, piece);
    lastBlockUsed_ += piece;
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
  for (size_t index = 0; index < blocks_.size(); ++index) {
    const size_t used = index + 1 == blocks_.size() ? lastBlockUsed_ : kBlockSize;
    written += platform::AnsiToWide(blocks_[index].get(), static_cast<uint32_t>(used),
                                    out + written, total - written);
    blocks_[index].reset();
  }
  blocks_.clear();
  lastBlockUsed_ = kBlockSize;
  size_ = 0;
  text.ReleaseBuffer(written);
  return text;
}

}  // namespace pelmorand
