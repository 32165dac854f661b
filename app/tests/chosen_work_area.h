// The work area a test paints into. Linux without a display lets the test choose it through the
// POSIX layer's stand-in for a display; Windows always reports the system's own, so the choice
// is ignored there and the tests read back what the platform reports.
#pragma once

namespace pelmorand::test {

class ChosenWorkArea {
 public:
  // `area` as "left,top,right,bottom".
  explicit ChosenWorkArea(const char* area);
  ~ChosenWorkArea();
  ChosenWorkArea(const ChosenWorkArea&) = delete;
  ChosenWorkArea& operator=(const ChosenWorkArea&) = delete;
};

}  // namespace pelmorand::test
