#include "platform/drawing.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "platform/error.h"

namespace platform {

struct DeviceContextObject {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Colour> pixels;
};

struct BrushObject {
  Colour colour = 0;
};

namespace {

// The byte above blue names no colour; dropping it also keeps every pixel apart from the
// answer PixelAt gives outside the surface.
constexpr Colour kColourBits = 0x00FFFFFF;
constexpr Colour kOutsideSurface = 0xFFFFFFFF;
// 8192 x 8192, more than any screen this program paints.
constexpr int64_t kLargestSurface = int64_t{1} << 26;

// Contexts and brushes still alive, so that a stale one is refused rather than used.
struct LiveObjects {
  std::mutex mutex;
  std::unordered_set<const void*> objects;
};

LiveObjects& Live() {
  static LiveObjects live;
  return live;
}

void Adopt(const void* object) {
  std::lock_guard lock(Live().mutex);
  Live().objects.insert(object);
}

bool IsLive(const void* object) {
  std::lock_guard lock(Live().mutex);
  return object != nullptr && Live().objects.count(object) != 0;
}

bool Release(const void* object) {
  std::lock_guard lock(Live().mutex);
  return object != nullptr && Live().objects.erase(object) != 0;
}

bool FailWithInvalidHandle() {
  SetLastError(error_code::kInvalidHandle);
  return false;
}

}  // namespace

Brush CreateSolidColourBrush(Colour colour) {
  auto* brush = new (std::nothrow) BrushObject{colour & kColourBits};
  if (brush == nullptr) {
    SetLastError(error_code::kNotEnoughMemory);
    return nullptr;
  }
  Adopt(brush);
  return brush;
}

bool DeleteBrush(Brush brush) {
  if (!Release(brush)) {
    return FailWithInvalidHandle();
  }
  delete brush;
  return true;
}

bool FillRectangle(DeviceContext context, const Rect& rect, Brush brush) {
  if (!IsLive(context) || !IsLive(brush)) {
    return FailWithInvalidHandle();
  }
  const int32_t left = std::max(rect.left, 0);
  const int32_t top = std::max(rect.top, 0);
  const int32_t right = std::min(rect.right, context->width);
  const int32_t bottom = std::min(rect.bottom, context->height);
  for (int32_t y = top; y < bottom; ++y) {
    const auto row = context->pixels.begin() + static_cast<ptrdiff_t>(y) * context->width;
    std::fill(row + left, row + std::max(left, right), brush->colour);
  }
  return true;
}

DeviceContext CreateMemoryDeviceContext(int32_t width, int32_t height) {
  if (width < 0 || height < 0) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  const int64_t size = int64_t{width} * height;
  if (size > kLargestSurface) {
    SetLastError(error_code::kNotEnoughMemory);
    return nullptr;
  }
  DeviceContext context = nullptr;
  try {
    context =
        new DeviceContextObject{width, height, std::vector<Colour>(static_cast<size_t>(size))};
  } catch (const std::bad_alloc&) {
    SetLastError(error_code::kNotEnoughMemory);
    return nullptr;
  }
  Adopt(context);
  return context;
}

bool DeleteDeviceContext(DeviceContext context) {
  if (!Release(context)) {
    return FailWithInvalidHandle();
  }
  delete context;
  return true;
}

Colour PixelAt(DeviceContext context, int32_t x, int32_t y) {
  if (!IsLive(context)) {
    FailWithInvalidHandle();
    return kOutsideSurface;
  }
  if (x < 0 || y < 0 || x >= context->width || y >= context->height) {
    return kOutsideSurface;
  }
  return context->pixels[static_cast<size_t>(y) * context->width + x];
}

}  // namespace platform
