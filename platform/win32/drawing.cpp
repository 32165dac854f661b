// A device context is the system's own, so the same calls paint a window's context in the
// program and a memory context in tests. A memory context's surface is a top-down 32-bit DIB
// section, read back straight from its bits.
#include "platform/drawing.h"

#include <windows.h>

#include <cstring>

#include "platform/error.h"

namespace platform {
namespace {

// The byte above blue names no colour (the system would take it for a palette index).
constexpr Colour kColourBits = 0x00FFFFFF;
constexpr Colour kOutsideSurface = 0xFFFFFFFF;
// 8192 x 8192, more than any screen this program paints.
constexpr int64_t kLargestSurface = int64_t{1} << 26;
constexpr WORD kBitsPerPixel = 32;

HDC ToHdc(DeviceContext context) {
  return reinterpret_cast<HDC>(context);
}

HBRUSH ToHbrush(Brush brush) {
  return reinterpret_cast<HBRUSH>(brush);
}

bool IsDeviceContext(DeviceContext context) {
  const DWORD type = GetObjectType(ToHdc(context));
  return type == OBJ_DC || type == OBJ_MEMDC;
}

bool IsBrush(Brush brush) {
  return GetObjectType(ToHbrush(brush)) == OBJ_BRUSH;
}

bool FailWithInvalidHandle() {
  SetLastError(error_code::kInvalidHandle);
  return false;
}

// The surface of a memory context made here; null for any other context, and for one of no
// pixels, which has none.
HBITMAP SurfaceOf(HDC context, DIBSECTION* surface) {
  const auto bitmap = static_cast<HBITMAP>(GetCurrentObject(context, OBJ_BITMAP));
  const bool isOurs =
      bitmap != nullptr &&
      GetObjectW(bitmap, sizeof(*surface), surface) == static_cast<int>(sizeof(*surface)) &&
      surface->dsBm.bmBits != nullptr && surface->dsBm.bmBitsPixel == kBitsPerPixel;
  return isOurs ? bitmap : nullptr;
}

}  // namespace

Brush CreateSolidColourBrush(Colour colour) {
  return reinterpret_cast<Brush>(CreateSolidBrush(colour & kColourBits));
}

bool DeleteBrush(Brush brush) {
  if (!IsBrush(brush)) {
    return FailWithInvalidHandle();
  }
  return DeleteObject(ToHbrush(brush)) != FALSE;
}

bool FillRectangle(DeviceContext context, const Rect& rect, Brush brush) {
  if (!IsDeviceContext(context) || !IsBrush(brush)) {
    return FailWithInvalidHandle();
  }
  // The system would paint an inverted rectangle as if its sides were swapped.
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    return true;
  }
  const RECT area{rect.left, rect.top, rect.right, rect.bottom};
  return FillRect(ToHdc(context), &area, ToHbrush(brush)) != 0;
}

DeviceContext CreateMemoryDeviceContext(int32_t width, int32_t height) {
  if (width < 0 || height < 0) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  if (int64_t{width} * height > kLargestSurface) {
    SetLastError(error_code::kNotEnoughMemory);
    return nullptr;
  }
  const HDC context = CreateCompatibleDC(nullptr);
  if (context == nullptr) {
    return nullptr;
  }
  // A surface of no pixels is the context's own empty one: the system makes no such bitmap.
  if (width == 0 || height == 0) {
    return reinterpret_cast<DeviceContext>(context);
  }
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = kBitsPerPixel;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP surface = CreateDIBSection(context, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (surface == nullptr) {
    DeleteDC(context);
    SetLastError(error_code::kNotEnoughMemory);
    return nullptr;
  }
  std::memset(bits, 0, static_cast<size_t>(width) * height * sizeof(uint32_t));
  SelectObject(context, surface);
  return reinterpret_cast<DeviceContext>(context);
}

bool DeleteDeviceContext(DeviceContext context) {
  if (!IsDeviceContext(context)) {
    return FailWithInvalidHandle();
  }
  DIBSECTION surface{};
  const HBITMAP bitmap = SurfaceOf(ToHdc(context), &surface);
  // Deleting the context lets go of its bitmap, which can then be deleted in turn.
  if (!DeleteDC(ToHdc(context))) {
    return false;
  }
  if (bitmap != nullptr) {
    DeleteObject(bitmap);
  }
  return true;
}

Colour PixelAt(DeviceContext context, int32_t x, int32_t y) {
  if (!IsDeviceContext(context)) {
    FailWithInvalidHandle();
    return kOutsideSurface;
  }
  DIBSECTION surface{};
  if (SurfaceOf(ToHdc(context), &surface) == nullptr) {
    return kOutsideSurface;
  }
  const BITMAP& bitmap = surface.dsBm;
  if (x < 0 || y < 0 || x >= bitmap.bmWidth || y >= bitmap.bmHeight) {
    return kOutsideSurface;
  }
  // Drawing may still be queued; the bits must show it.
  GdiFlush();
  uint32_t stored = 0;
  std::memcpy(&stored,
              static_cast<const unsigned char*>(bitmap.bmBits) +
                  static_cast<size_t>(y) * bitmap.bmWidthBytes + static_cast<size_t>(x) * 4,
              sizeof(stored));
  // Stored as blue, green, red, unused from the lowest byte up.
  const auto blue = static_cast<uint8_t>(stored);
  const auto green = static_cast<uint8_t>(stored >> 8);
  const auto red = static_cast<uint8_t>(stored >> 16);
  return MakeColour(red, green, blue);
}

}  // namespace platform
