#include "platform/code_page.h"

#include <array>

#include "platform/error.h"

namespace platform {
namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the control characters of the same value, so they survive a round
// trip; every other byte is the Latin-1 character of its value.
constexpr char16_t kBytes80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> MakeByteToWide() {
  std::array<char16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    table[byte] =
        byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : static_cast<char16_t>(byte);
  }
  return table;
}

constexpr std::array<char16_t, 256> kByteToWide = MakeByteToWide();

// The other way in two steps: the unit's high byte picks a page, its low byte the entry. Page 0
// is all '?' and serves every high byte without a character of the code page.
constexpr unsigned kMaxPages = 8;
constexpr char kUnmappable = '?';

struct WideToByteTable {
  std::array<uint8_t, 256> pageOf{};
  std::array<std::array<char, 256>, kMaxPages> pages{};
};

constexpr WideToByteTable MakeWideToByte() {
  WideToByteTable table;
  unsigned pagesUsed = 1;
  for (auto& page : table.pages) {
    page.fill(kUnmappable);
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    char16_t wide = kByteToWide[byte];
    unsigned high = wide >> 8;
    if (table.pageOf[high] == 0) {
      table.pageOf[high] = static_cast<uint8_t>(pagesUsed++);
    }
    table.pages[table.pageOf[high]][wide & 0xFF] = static_cast<char>(byte);
  }
  return table;
}

constexpr WideToByteTable kWideToByte = MakeWideToByte();
static_assert(kWideToByte.pageOf[0x20] != 0 && kWideToByte.pageOf[0x22] == 0);

char ByteOf(char16_t wide) {
  return kWideToByte.pages[kWideToByte.pageOf[wide >> 8]][wide & 0xFF];
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A surrogate pair is one character outside the code page and becomes one '?'.
bool StartsPair(const char16_t* text, uint32_t length, uint32_t index) {
  return index + 1 < length && IsHighSurrogate(text[index]) && IsLowSurrogate(text[index + 1]);
}

bool CheckRoom(uint32_t needed, uint32_t capacity, const void* out) {
  if (out == nullptr) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  if (needed > capacity) {
    SetLastError(error_code::kInsufficientBuffer);
    return false;
  }
  return true;
}

}  // namespace

uint32_t WideToAnsi(const char16_t* text, uint32_t length, char* out, uint32_t capacity) {
  if (text == nullptr && length > 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  uint32_t needed = 0;
  for (uint32_t i = 0; i < length; i += StartsPair(text, length, i) ? 2 : 1) {
    ++needed;
  }
  if (capacity == 0) {
    return needed;
  }
  if (!CheckRoom(needed, capacity, out)) {
    return 0;
  }
  uint32_t written = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (StartsPair(text, length, i)) {
      out[written++] = kUnmappable;
      ++i;
    } else {
      out[written++] = ByteOf(text[i]);
    }
  }
  return written;
}

uint32_t AnsiToWide(const char* bytes, uint32_t length, char16_t* out, uint32_t capacity) {
  if (bytes == nullptr && length > 0) {
    SetLastError(error_code::kInvalidParameter);
    return 0;
  }
  if (capacity == 0) {
    return length;
  }
  if (!CheckRoom(length, capacity, out)) {
    return 0;
  }
  for (uint32_t i = 0; i < length; ++i) {
    out[i] = kByteToWide[static_cast<unsigned char>(bytes[i])];
  }
  return length;
}

}  // namespace platform
