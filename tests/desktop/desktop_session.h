// What the desktop tests share: a virtual desktop, the window tree read on it, bounded waits and
// keys pressed as a user presses them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/desktop/virtual_desktop.h"
#include "tests/desktop/window_tree.h"
#include "tests/support/scratch_folder.h"

namespace pelmorand::test {

// A box's text with the number after its last colon, the last error of the moment, as "{n}".
std::string MaskMessageNumbers(const std::string& text);

// Checks `condition` until it holds or a bound of many seconds has passed: only a hung program
// ever reaches the bound.
bool Eventually(const std::function<bool()>& condition);

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Presses `key` (an X key name) on the desktop through the input extension, as a keyboard
  // does: the window that has the keyboard receives it.
  void PressKey(const std::string& key) const;
  // The one shown window titled `title`, once there is exactly one.
  std::optional<TopLevelWindow> WaitForWindowTitled(const std::string& title) const;

  ScratchFolder scratch_;
  VirtualDesktop desktop_{scratch_.path()};
  std::unique_ptr<WindowTree> tree_;
};

}  // namespace pelmorand::test
