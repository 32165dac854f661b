// How a desktop session starts the device's updater: the device's program becomes a small
// launcher that names the display and runs the real updater beside it, so the updater sees the
// display exactly as it would in a user's session.
#pragma once

#include <filesystem>
#include <string>

#include "tests/end_to_end/test_device.h"

namespace pelmorand::test {

enum class Toolkit {
  kInstalled,
  // Run in a mount namespace of its own where the toolkit's library, as the dynamic linker's
  // cache names it, is an empty file: loading it fails as on a machine without GTK.
  kMissing,
};

void LaunchOnDisplay(const TestDevice& device, const std::string& displayName, Toolkit toolkit);
// The same with `variable` ("NAME=value", DISPLAY or WAYLAND_DISPLAY) naming the display.
void LaunchWithDisplayVariable(const TestDevice& device, const std::string& variable,
                               Toolkit toolkit);

// Whether this machine lets the tests make a mount namespace (root, or user namespaces);
// `scratch` receives the output of the try.
bool CanHideLibraries(const std::filesystem::path& scratch);

}  // namespace pelmorand::test
