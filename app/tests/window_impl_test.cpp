/*
 * Tests how windows and their objects are tied together, using a frame that records each message
 * along with the handle bound at that moment. The cases cover creation, destruction, a refused
 * creation and a posted message taken through the message loop. Windows are created from the
 * framework's module, which the fixture sets before each test and clears after it.
 */
#include "app/window_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/framework_module.h"
#include "app/message_loop.h"

namespace pelmorand {
namespace {

constexpr platform::MessageId kProbe = 0x0400;

// The handle is noted while the message is being handled, which shows whether the binding came
// before it.
struct Seen {
  platform::MessageId id;
  platform::WindowHandle boundWindow;
};

class RecordingFrame : public WindowImpl {
 public:
  explicit RecordingFrame(platform::LResult creationAnswer = 0) : creationAnswer_(creationAnswer) {}

  platform::MessageResult ProcessWindowMessage(platform::WindowHandle, platform::MessageId id,
                                               platform::WParam, platform::LParam) override {
    seen.push_back({id, Handle()});
    if (id == platform::message::kCreate) {
      // An answer of -1 to the creation message makes the platform give up the window; 0 lets the
      // creation go on.
      return {true, creationAnswer_};
    }
    // Only the probe counts as handled, so the other messages keep their default processing.
    return {id == kProbe, 0};
  }
  void OnFinalMessage(platform::WindowHandle window) override { finalWindow = window; }

  std::vector<Seen> seen;
  platform::WindowHandle finalWindow = nullptr;

 protected:
  WindowClassInfo& ClassInfo() const override {
    // Static because the function returns a reference: the record must outlive the call, and all
    // frames share the one class.
    static WindowClassInfo info = [] {
      WindowClassInfo record;
      record.record.className = u"pelmorand-test-frame";
      return record;
    }();
    return info;
  }

 private:
  platform::LResult creationAnswer_;
};

class WindowImplTest : public ::testing::Test {
 protected:
  WindowImplTest() { InitFrameworkModule(platform::ProgramModule()); }
  ~WindowImplTest() override { TermFrameworkModule(); }

  static platform::WindowHandle Create(RecordingFrame& frame) {
    return frame.Create(nullptr, platform::Rect{0, 0, 100, 100}, u"test", 0, 0);
  }
};

TEST_F(WindowImplTest, EachWindowReachesItsOwnObjectFromItsCreationOn) {
  RecordingFrame first;
  RecordingFrame second;
  const platform::WindowHandle firstWindow = Create(first);
  const platform::WindowHandle secondWindow = Create(second);
  ASSERT_NE(firstWindow, nullptr);
  ASSERT_NE(secondWindow, nullptr);
  // Windows sends a few messages of its own before the creation message; the object is bound from
  // the first message on.
  const auto created = std::find_if(first.seen.begin(), first.seen.end(), [](const Seen& seen) {
    return seen.id == platform::message::kCreate;
  });
  ASSERT_NE(created, first.seen.end());
  for (const Seen& seen : first.seen) {
    EXPECT_EQ(seen.boundWindow, firstWindow) << "message " << seen.id;
  }
  EXPECT_EQ(first.Handle(), firstWindow);
  EXPECT_EQ(second.Handle(), secondWindow);

  const size_t firstCount = first.seen.size();
  // Sent, not posted, so the probe has been handled by the time the call returns, and the counts
  // can be compared at once.
  platform::SendWindowMessage(secondWindow, kProbe, 0, 0);
  EXPECT_EQ(first.seen.size(), firstCount);
  EXPECT_EQ(second.seen.back().id, kProbe);

  platform::DestroyWindowHandle(firstWindow);
  platform::DestroyWindowHandle(secondWindow);
}

TEST_F(WindowImplTest, DestructionUnbindsTheObjectAndEndsWithTheFinalMessage) {
  RecordingFrame frame;
  const platform::WindowHandle window = Create(frame);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(platform::DestroyWindowHandle(window));
  EXPECT_EQ(frame.seen.back().id, platform::message::kDestroy);
  // The object is still bound during the destruction message; Route clears the handle only after
  // the map has answered.
  EXPECT_EQ(frame.seen.back().boundWindow, window);
  EXPECT_EQ(frame.finalWindow, window);
  EXPECT_EQ(frame.Handle(), nullptr);
}

TEST_F(WindowImplTest, AFailedCreationLeavesNothingBoundForTheNextWindow) {
  // The refused frame takes the pending slot first, so the accepted one shows that nothing of it
  // is left there.
  RecordingFrame refused(-1);
  EXPECT_EQ(Create(refused), nullptr);
  RecordingFrame accepted;
  const platform::WindowHandle window = Create(accepted);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(accepted.Handle(), window);
  EXPECT_EQ(refused.Handle(), nullptr);
  // The final message is due even for a window that ended during its own creation.
  EXPECT_NE(refused.finalWindow, nullptr);
  platform::DestroyWindowHandle(window);
}

TEST_F(WindowImplTest, MessageLoopDispatchesWhatWasPostedAndReturnsTheQuitCode) {
  RecordingFrame frame;
  const platform::WindowHandle window = Create(frame);
  ASSERT_NE(window, nullptr);
  platform::PostWindowMessage(window, kProbe, 0, 0);
  // The quit request follows the probe, so the loop dispatches the probe before it ends with 5.
  platform::PostQuit(5);
  EXPECT_EQ(RunMessageLoop(), 5);
  EXPECT_EQ(frame.seen.back().id, kProbe);
  platform::DestroyWindowHandle(window);
}

}  // namespace
}  // namespace pelmorand
