// Where the two layers rightly answer differently, a case states both answers side by side; the
// one of the layer the test program is built against is picked at compile time.
#pragma once

namespace platform::tests {

#ifdef _WIN32
inline constexpr bool kWin32 = true;
#else
inline constexpr bool kWin32 = false;
#endif

template <typename T>
struct PerPlatform {
  T posix;
  T win32;

  constexpr const T& here() const { return kWin32 ? win32 : posix; }
};

}  // namespace platform::tests
