// Device contexts, solid brushes and rectangle filling.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"

namespace platform {

struct DeviceContextObject;
using DeviceContext = DeviceContextObject*;
struct BrushObject;
using Brush = BrushObject*;

// 0x00BBGGRR, as the Windows platform lays a colour out.
using Colour = uint32_t;
constexpr Colour MakeColour(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) |
         (static_cast<Colour>(blue) << 16);
}

Brush CreateSolidColourBrush(Colour colour);
bool DeleteBrush(Brush brush);

// Fills left..right-1 by top..bottom-1, clipped to the surface of the context.
bool FillRectangle(DeviceContext context, const Rect& rect, Brush brush);

// A context over an in-memory surface of 32-bit pixels, initially 0.
DeviceContext CreateMemoryDeviceContext(int32_t width, int32_t height);
bool DeleteDeviceContext(DeviceContext context);
// The colour at a pixel of a memory context; 0xFFFFFFFF outside its surface.
Colour PixelAt(DeviceContext context, int32_t x, int32_t y);

}  // namespace platform
