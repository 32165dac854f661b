/*
 * Passes the chosen area through an environment variable, overwriting any earlier value and
 * removing it on destruction.
 */
#include <stdlib.h>

#include "app/tests/chosen_work_area.h"

namespace pelmorand::test {

ChosenWorkArea::ChosenWorkArea(const char* area) {
  setenv("PELMORAND_WORK_AREA", area, 1);
}

ChosenWorkArea::~ChosenWorkArea() {
  unsetenv("PELMORAND_WORK_AREA");
}

}  // namespace pelmorand::test
