/*
 * Both members do nothing, so the area passed in has no effect.
 */
#include "app/tests/chosen_work_area.h"

namespace pelmorand::test {

ChosenWorkArea::ChosenWorkArea(const char* /*area*/) {}

ChosenWorkArea::~ChosenWorkArea() = default;

}  // namespace pelmorand::test
