// Splits one fuzz input into the pieces a target needs, the same way in the libFuzzer binaries
// and in the corpus replays, so that a saved input means the same thing to both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmorand::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return position_ == size_; }

  // The next byte, 0 once the input is used up.
  uint8_t TakeByte() { return Empty() ? 0 : data_[position_++]; }

  // A text up to the next zero byte (which is consumed) or the end. One byte is one character,
  // but 0xFF takes the next two bytes as one UTF-16 unit, high byte first, so that short inputs
  // stay readable and every unit can still be reached. A text never holds a zero unit: the
  // program's texts end at their first one.
  std::u16string TakeText() {
    std::u16string text;
    while (!Empty()) {
      const uint8_t byte = TakeByte();
      if (byte == 0) {
        break;
      }
      if (byte != kWideEscape) {
        text += static_cast<char16_t>(byte);
        continue;
      }
      const auto high = static_cast<char16_t>(TakeByte() << 8);
      const auto unit = static_cast<char16_t>(high | TakeByte());
      if (unit != 0) {
        text += unit;
      }
    }
    return text;
  }

  // Every byte not taken yet.
  std::string_view TakeRest() {
    std::string_view rest(reinterpret_cast<const char*>(data_ + position_), size_ - position_);
    position_ = size_;
    return rest;
  }

 private:
  static constexpr uint8_t kWideEscape = 0xFF;

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace pelmorand::fuzz
