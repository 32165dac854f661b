// Whether the display the environment names answers in time. Opening it is a wait on the
// display server that the toolkit puts no limit on: a server that accepts the connection and
// then says nothing would hold the run, and the single-instance lock with it, for ever.
#pragma once

#include <chrono>

#include "platform/posix/gtk_library.h"

namespace platform::posix {

// Opens the display in a child process, which is ended once `bound` has passed, so that the
// toolkit of this process is never left halfway through opening it. True when it opened.
bool DisplayOpensWithin(const gtk::Library& toolkit, std::chrono::milliseconds bound);

}  // namespace platform::posix
