#include "exchange/response_text.h"

#include <algorithm>

#include "platform/code_page.h"

namespace pelmorand {

ResponseText::ResponseText(std::optional<uint64_t> statedLength) {
  if (statedLength && *statedLength > 0 && *statedLength <= kLargestBody) {
    roomSize_ = static_cast<uint32_t>(*statedLength);
    room_ = text_.GetBuffer(roomSize_);
    if (room_ == nullptr) {
      roomSize_ = 0;
    }
  }
}

bool ResponseText::Append(const char* bytes, uint32_t count) {
  if (size_ + count > kLargestBody) {
    return false;
  }
  size_ += count;
  // Once a piece has gone to the blocks, every later one follows it there, to keep their order.
  if (blocks_.empty() && room_ != nullptr && count <= roomSize_ - widened_) {
    // Windows-1252 gives one unit for every byte.
    widened_ += platform::AnsiToWide(bytes, count, room_ + widened_, roomSize_ - widened_);
    return true;
  }
  Keep(bytes, count);
  return true;
}

void ResponseText::Keep(const char* bytes, uint32_t count) {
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
}

StringValue ResponseText::TakeText() {
  if (size_ == 0) {
    Clear();
    return {};
  }
  const auto total = static_cast<uint32_t>(size_);
  StringValue text = std::move(text_);
  // Room for the whole body; with a room already taken, the text widened so far stays in front.
  char16_t* out = text.GetBuffer(total);
  if (out == nullptr) {
    Clear();
    return {};
  }
  uint32_t written = widened_;
  for (Block& block : blocks_) {
    written += platform::AnsiToWide(block.data(), static_cast<uint32_t>(block.size()),
                                    out + written, total - written);
    block = Block();
  }
  Clear();
  text.ReleaseBuffer(written);
  return text;
}

void ResponseText::Clear() {
  text_ = StringValue();
  room_ = nullptr;
  roomSize_ = 0;
  widened_ = 0;
  blocks_.clear();
  size_ = 0;
}

}  // namespace pelmorand
