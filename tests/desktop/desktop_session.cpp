#include "tests/desktop/desktop_session.h"

#include <thread>

#include "tests/desktop/accessible_alerts.h"
#include "tests/end_to_end/updater_process.h"

namespace pelmorand::test {

std::string MaskMessageNumbers(const std::string& text) {
  std::string masked;
  size_t start = 0;
  for (size_t colon = text.find(": "); colon != std::string::npos; colon = text.find(": ", start)) {
    size_t end = colon + 2;
    if (end < text.size() && text[end] == '-') {
      ++end;
    }
    const size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    const bool number = end > digits && (end == text.size() || text[end] == '\n');
    masked += text.substr(start, colon + 2 - start);
    masked += number ? "{n}" : text.substr(colon + 2, end - colon - 2);
    start = end;
  }
  return masked + text.substr(start);
}

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void DesktopTest::SetUp() {
  ASSERT_TRUE(desktop_.Started()) << "Xvfb or the session bus did not start";
  tree_ = std::make_unique<WindowTree>(desktop_.DisplayName());
  ASSERT_TRUE(tree_->Connected()) << desktop_.DisplayName();
  ASSERT_TRUE(StartAccessibility(scratch_.path())) << "the accessibility registry did not answer";
}

void DesktopTest::PressKey(const std::string& key) const {
  const ProcessOutcome outcome =
      StartedProcess(PELMORAND_XDOTOOL, {"key", key},
                     EnvironmentWith({"DISPLAY"}, {"DISPLAY=" + desktop_.DisplayName()}),
                     scratch_.path() / "xdotool")
          .Wait(std::chrono::seconds(30));
  EXPECT_EQ(outcome.exitCode, 0) << outcome.standardError;
}

std::optional<TopLevelWindow> DesktopTest::WaitForWindowTitled(const std::string& title) const {
  std::optional<TopLevelWindow> found;
  Eventually([&] {
    const std::vector<TopLevelWindow> titled = WindowsTitled(*tree_, title);
    if (titled.size() == 1) {
      found = titled[0];
    }
    return found.has_value();
  });
  return found;
}

}  // namespace pelmorand::test
