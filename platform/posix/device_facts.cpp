#include "platform/posix/device_facts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include "platform/error.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {
namespace {

// Windows' numbers: an Intel Pentium for every 32-bit x86, the AMD x86-64, and StrongARM, the
// number the ARM devices of the Windows CE family give, for 32- and 64-bit ARM alike.
constexpr uint32_t kProcessorPentium = 586;
constexpr uint32_t kProcessorX8664 = 8664;
constexpr uint32_t kProcessorStrongArm = 2577;

// Every OEM file Linux has is a line or two; more than this is not a model name.
constexpr size_t kLongestOemFile = 4096;

// A whole decimal number of `T` at the front of `text`, consumed from it.
template <typename T>
std::optional<T> TakeNumber(std::string_view& text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

bool TakeCharacter(std::string_view& text, char expected) {
  if (text.empty() || text.front() != expected) {
    return false;
  }
  text.remove_prefix(1);
  return true;
}

bool StartsWithDigit(std::string_view text) {
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// A non-negative number written with digits only: no sign, no space.
std::optional<int32_t> TakeSize(std::string_view& text) {
  if (!StartsWithDigit(text)) {
    return std::nullopt;
  }
  return TakeNumber<int32_t>(text);
}

std::optional<int32_t> TakeCoordinate(std::string_view& text) {
  if (!StartsWithDigit(text) && !(text.size() > 1 && text.front() == '-')) {
    return std::nullopt;
  }
  return TakeNumber<int32_t>(text);
}

std::optional<std::string> ReadSmallFile(const char* path) {
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return std::nullopt;
  }
  std::string content(kLongestOemFile, '\0');
  size_t filled = 0;
  while (filled < content.size()) {
    const ssize_t length = read(descriptor, content.data() + filled, content.size() - filled);
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length < 0) {
      close(descriptor);
      return std::nullopt;
    }
    if (length == 0) {
      break;
    }
    filled += static_cast<size_t>(length);
  }
  close(descriptor);
  content.resize(filled);
  return content;
}

}  // namespace

SystemVersion ParseKernelRelease(std::string_view release) {
  if (!StartsWithDigit(release)) {
    return {};
  }
  const std::optional<uint32_t> major = TakeNumber<uint32_t>(release);
  if (!major) {
    return {};
  }
  std::optional<uint32_t> minor;
  if (TakeCharacter(release, '.') && StartsWithDigit(release)) {
    minor = TakeNumber<uint32_t>(release);
  }
  return {*major, minor.value_or(0)};
}

uint32_t ProcessorTypeOfMachine(std::string_view machine) {
  if (machine == "x86_64" || machine == "amd64") {
    return kProcessorX8664;
  }
  if (machine.size() == 4 && machine.front() == 'i' && machine.substr(2) == "86" &&
      machine[1] >= '3' && machine[1] <= '6') {
    return kProcessorPentium;
  }
  if (machine == "aarch64" || machine == "arm64" || machine.starts_with("arm")) {
    return kProcessorStrongArm;
  }
  return 0;
}

std::optional<ScreenSize> ParseScreenSize(std::string_view text) {
  const std::optional<int32_t> width = TakeSize(text);
  if (!width || !TakeCharacter(text, 'x')) {
    return std::nullopt;
  }
  const std::optional<int32_t> height = TakeSize(text);
  if (!height || !text.empty()) {
    return std::nullopt;
  }
  return ScreenSize{*width, *height};
}

std::optional<Rect> ParseWorkArea(std::string_view text) {
  int32_t sides[4] = {};
  for (int index = 0; index < 4; ++index) {
    if (index > 0 && !TakeCharacter(text, ',')) {
      return std::nullopt;
    }
    const std::optional<int32_t> side = TakeCoordinate(text);
    if (!side) {
      return std::nullopt;
    }
    sides[index] = *side;
  }
  const Rect area{sides[0], sides[1], sides[2], sides[3]};
  if (!text.empty() || area.right < area.left || area.bottom < area.top) {
    return std::nullopt;
  }
  return area;
}

std::string_view TrimOemText(std::string_view content) {
  const size_t end = content.find_last_not_of(std::string_view("\n\0", 2));
  return end == std::string_view::npos ? std::string_view() : content.substr(0, end + 1);
}

bool ReadOemInfo(std::span<const char* const> sources, char16_t* buffer, uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  for (const char* source : sources) {
    const std::optional<std::string> content = ReadSmallFile(source);
    if (!content) {
      continue;
    }
    const std::u16string text = Utf16FromDisplayUtf8(TrimOemText(*content));
    if (text.size() >= capacity) {
      SetLastError(error_code::kInsufficientBuffer);
      return false;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
    return true;
  }
  SetLastError(error_code::kFileNotFound);
  return false;
}

}  // namespace platform::posix
