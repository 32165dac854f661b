#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "platform/heap.h"
#include "text/character_rules.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

// The largest count whose room (count + 16) a 32-bit capacity still holds.
constexpr uint64_t kMaxCount = UINT32_MAX - 16;

void MoveCharacters(char16_t* to, const char16_t* from, uint32_t count) {
  if (count > 0) {
    std::memmove(to, from, count * sizeof(char16_t));
  }
}

// A block's capacity alone says where it came from: it never changes while the block is held.
bool IsLargeBlock(uint32_t capacity) {
  return uint64_t{capacity} * sizeof(char16_t) >= platform::kLargeBlockThreshold;
}

// A whole new block of zeros.
char16_t* NewBlock(uint32_t capacity) {
  if (IsLargeBlock(capacity)) {
    return static_cast<char16_t*>(platform::AllocateLargeBlock(capacity * sizeof(char16_t)));
  }
  return new (std::nothrow) char16_t[capacity]();
}

void DeleteBlock(char16_t* block, uint32_t capacity) {
  if (IsLargeBlock(capacity)) {
    platform::FreeLargeBlock(block, capacity * sizeof(char16_t));
  } else {
    delete[] block;
  }
}

}  // namespace

StringValue::StringValue(const char16_t* text) {
  Assign(text);
}

StringValue::StringValue(const StringValue& other) {
  Assign(other);
}

StringValue::StringValue(StringValue&& other) noexcept
    : buffer(std::exchange(other.buffer, nullptr)),
      length(std::exchange(other.length, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

StringValue& StringValue::operator=(const StringValue& other) {
  Assign(other);
  return *this;
}

StringValue& StringValue::operator=(StringValue&& other) noexcept {
  if (this != &other) {
    ReleaseStorage();
    buffer = std::exchange(other.buffer, nullptr);
    length = std::exchange(other.length, 0);
    capacity = std::exchange(other.capacity, 0);
  }
  return *this;
}

StringValue::~StringValue() {
  ReleaseStorage();
}

void StringValue::ReleaseStorage() {
  DeleteBlock(buffer, capacity);
  buffer = nullptr;
  length = 0;
  capacity = 0;
}

bool StringValue::PointsIntoBuffer(const char16_t* text) const {
  return buffer != nullptr && std::less_equal<const char16_t*>()(buffer, text) &&
         std::less<const char16_t*>()(text, buffer + capacity);
}

bool StringValue::Reserve(uint32_t count) {
  if (count > kMaxCount) {
    return false;
  }
  if (buffer != nullptr && capacity >= static_cast<uint64_t>(count) + 1) {
    return true;
  }
  uint32_t newCapacity = count + 16;
  char16_t* block = NewBlock(newCapacity);
  if (block == nullptr) {
    return false;
  }
  MoveCharacters(block, buffer, capacity);
  DeleteBlock(buffer, capacity);
  buffer = block;
  capacity = newCapacity;
  return true;
}

void StringValue::Assign(const char16_t* text) {
  if (text == nullptr) {
    ReleaseStorage();
    return;
  }
  AssignPiece(text, text::TextLength(text));
}

void StringValue::Assign(const StringValue& other) {
  // The other string's buffer taken as a text, but never read past its block.
  AssignPiece(other.buffer, other.buffer == nullptr ? 0 : other.capacity);
}

void StringValue::AssignPiece(const char16_t* piece, uint32_t count) {
  if (piece == nullptr) {
    ReleaseStorage();
    return;
  }
  uint32_t newLength = text::LengthWithin(piece, count);
  // Growing copies the old block into the start of the new one, so a piece of this very buffer
  // is found again at the same offset.
  const bool aliased = PointsIntoBuffer(piece);
  const ptrdiff_t offset = aliased ? piece - buffer : 0;
  if (!Reserve(newLength)) {
    return;
  }
  MoveCharacters(buffer, aliased ? buffer + offset : piece, newLength);
  buffer[newLength] = u'\0';
  length = newLength;
}

StringValue StringValue::FromPiece(const char16_t* piece, uint32_t count) {
  StringValue result;
  result.AssignPiece(piece, count);
  return result;
}

char16_t* StringValue::GetBuffer(uint32_t count) {
  if (count >= kMaxCount || !Reserve(count + 1)) {
    return nullptr;
  }
  return buffer;
}

uint32_t StringValue::ReleaseBuffer(uint32_t newLength) {
  if (buffer == nullptr || capacity == 0) {
    return 0;
  }
  if (newLength == kAll) {
    // Direct writes may have left no zero at all; the last place of the block then takes one.
    newLength = text::LengthWithin(buffer, capacity);
  }
  length = std::min(newLength, capacity - 1);
  buffer[length] = u'\0';
  return length;
}

char16_t* StringValue::Append(const char16_t* text) {
  if (text == nullptr) {
    return buffer;
  }
  if (buffer == nullptr) {
    Assign(text);
    return buffer;
  }
  AppendPiece(text, text::TextLength(text));
  return buffer;
}

void StringValue::AppendPiece(const char16_t* piece, uint32_t count) {
  if (buffer == nullptr) {
    AssignPiece(piece, count);
    return;
  }
  uint32_t pieceLength = text::LengthWithin(piece, count);
  // Appending goes after the first zero, which is at `length` unless direct writes moved it.
  uint32_t end = text::LengthWithin(buffer, capacity);
  uint64_t needed = static_cast<uint64_t>(std::max(length, end)) + pieceLength;
  const bool aliased = PointsIntoBuffer(piece);
  const ptrdiff_t offset = aliased ? piece - buffer : 0;
  if (needed > kMaxCount || !Reserve(static_cast<uint32_t>(needed))) {
    return;
  }
  MoveCharacters(buffer + end, aliased ? buffer + offset : piece, pieceLength);
  buffer[end + pieceLength] = u'\0';
  length = end + pieceLength;
}

char16_t* StringValue::AppendChar(char16_t ch) {
  if (length + uint64_t{2} > kMaxCount || !Reserve(length + 2)) {
    return buffer;
  }
  ++length;
  buffer[length] = u'\0';
  buffer[length - 1] = ch;
  return buffer;
}

StringValue StringValue::Concat(const char16_t* text) const {
  StringValue result(*this);
  result.Append(text);
  return result;
}

}  // namespace pelmorand
