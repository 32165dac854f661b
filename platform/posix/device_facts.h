// Reading the device's facts out of the texts Linux gives: the kernel release, the machine name,
// the OEM files and the environment settings that stand in for a display.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/basic_types.h"
#include "platform/device.h"

namespace platform::posix {

// "6.1.0-18-amd64" gives 6.1; text that does not begin with a number gives 0.0.
SystemVersion ParseKernelRelease(std::string_view release);

// The Windows processor-type number for the machine name uname reports; 0 when none fits.
uint32_t ProcessorTypeOfMachine(std::string_view machine);

struct ScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};
// "WxH" with two non-negative decimal numbers, nothing else.
std::optional<ScreenSize> ParseScreenSize(std::string_view text);
// "left,top,right,bottom" with decimal numbers, right not left of left, bottom not above top.
std::optional<Rect> ParseWorkArea(std::string_view text);

// The file's content without the line feeds and zeros that end it.
std::string_view TrimOemText(std::string_view content);

// The OEM text from the first of `sources` that can be read; false with kFileNotFound when none
// can, with kInsufficientBuffer when the text and its terminator do not fit.
bool ReadOemInfo(std::span<const char* const> sources, char16_t* buffer, uint32_t capacity);

}  // namespace platform::posix
