// The colours the background gradient paints.
#pragma once

#include "platform/drawing.h"

namespace pelmorand::test {

inline constexpr platform::Colour kUnpainted = 0;

// The colour of the band painted in step s (1 for the lowest band, 30 for the top one).
inline platform::Colour BandColour(int step) {
  return platform::MakeColour(static_cast<uint8_t>(84 + step), static_cast<uint8_t>(120 + step),
                              static_cast<uint8_t>(150 + step));
}

// The step whose band has `colour`; 0 for a colour of no band.
inline int StepOfColour(platform::Colour colour) {
  for (int step = 1; step <= 30; ++step) {
    if (BandColour(step) == colour) {
      return step;
    }
  }
  return 0;
}

}  // namespace pelmorand::test
