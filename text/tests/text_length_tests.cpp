#include <gtest/gtest.h>

#include <string>

#include "text/text_length.h"

namespace pelmorand::text {
namespace {

struct ZeroCase {
  uint32_t size;
  uint32_t zeroAt;  // == size: no zero
};

class LengthWithinRoom : public testing::TestWithParam<ZeroCase> {};

// A zero in each place of a group of four, at the start and at the end, and none at all, with
// sizes that are and are not whole groups of four.
TEST_P(LengthWithinRoom, StopsAtTheFirstZeroOrAtTheLimit) {
  const ZeroCase param = GetParam();
  std::u16string text(param.size, u'\uFFFF');
  for (uint32_t i = 0; i < param.size; ++i) {
    text[i] = static_cast<char16_t>(0x0100 + i % 7);  // low bytes that are zero, high ones not
  }
  if (param.zeroAt < param.size) {
    text[param.zeroAt] = u'\0';
    if (param.zeroAt + 2 < param.size) {
      text[param.zeroAt + 2] = u'\0';
    }
  }
  EXPECT_EQ(LengthWithin(text.data(), param.size), param.zeroAt);
}

INSTANTIATE_TEST_SUITE_P(Places, LengthWithinRoom,
                         testing::Values(ZeroCase{0, 0}, ZeroCase{1, 0}, ZeroCase{1, 1},
                                         ZeroCase{3, 3}, ZeroCase{4, 4}, ZeroCase{4, 3},
                                         ZeroCase{9, 4}, ZeroCase{9, 5}, ZeroCase{9, 6},
                                         ZeroCase{9, 7}, ZeroCase{9, 8}, ZeroCase{9, 9},
                                         ZeroCase{1000, 0}, ZeroCase{1001, 999},
                                         ZeroCase{1001, 1001}));

TEST(LengthWithin, CharactersAboveThePlaceOfZeroAreNotTakenForIt) {
  // 0x8000 and 0x0001 neighbours are where a careless bit test finds a zero that is not there.
  const std::u16string text = {0x8000, 0x0001, 0x8001, 0x00FF, 0xFFFF, 0x0100, 0x7FFF, 0x8000};
  EXPECT_EQ(LengthWithin(text.data(), static_cast<uint32_t>(text.size())), text.size());
}

TEST(LengthWithin, LooksNoFurtherThanTheLimit) {
  const std::u16string text = u"abcdefgh";
  EXPECT_EQ(LengthWithin(text.data(), 5), 5u);
  EXPECT_EQ(LengthWithin(nullptr, 0), 0u);
}

}  // namespace
}  // namespace pelmorand::text
