#include "tests/support/message_box_recorder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/message_box.h"
#include "tests/support/owner_window.h"

namespace pelmorand::test {
namespace {

using platform::message_box::kIconExclamation;
using platform::message_box::kIconStop;
using platform::message_box::kIdOk;
using platform::message_box::kOk;

// Boxes shown one after another, owned and not: each is recorded once, in order, and answered OK.
TEST(MessageBoxRecorderTest, RecordsEachBoxOnceInOrderAndAnswersOk) {
  OwnerWindow owner;
  ASSERT_NE(owner.handle(), nullptr);
  MessageBoxRecorder recorder;

  EXPECT_EQ(platform::ShowMessageBox(owner.handle(), u"first text", u"First", kOk | kIconStop),
            kIdOk);
  EXPECT_EQ(platform::ShowMessageBox(nullptr, u"second text", u"Second", kOk | kIconExclamation),
            kIdOk);
  EXPECT_EQ(platform::ShowMessageBox(owner.handle(), u"third text", u"Third", kOk), kIdOk);

  const std::vector<ShownMessageBox> shown = recorder.shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].owner, owner.handle());
  EXPECT_EQ(shown[0].caption, u"First");
  EXPECT_EQ(shown[0].text, u"first text");
  EXPECT_EQ(shown[0].flags, kIconStop);
  EXPECT_EQ(shown[1].owner, nullptr);
  EXPECT_EQ(shown[1].caption, u"Second");
  EXPECT_EQ(shown[1].text, u"second text");
  EXPECT_EQ(shown[1].flags, kIconExclamation);
  EXPECT_EQ(shown[2].owner, owner.handle());
  EXPECT_EQ(shown[2].text, u"third text");
  EXPECT_EQ(shown[2].flags, kOk);
}

TEST(MessageBoxRecorderTest, EachRecorderSeesOnlyTheBoxesOfItsOwnLife) {
  {
    MessageBoxRecorder earlier;
    platform::ShowMessageBox(nullptr, u"earlier", u"Caption", kOk);
    EXPECT_EQ(earlier.shown().size(), 1u);
  }
  MessageBoxRecorder later;
  platform::ShowMessageBox(nullptr, u"later", u"Caption", kOk);
  const std::vector<ShownMessageBox> shown = later.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"later");
}

}  // namespace
}  // namespace pelmorand::test
