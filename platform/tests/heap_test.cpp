// Runs against both platform layers: large blocks come straight from the system on each.
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/tests/resident_memory.h"

namespace platform {
namespace {

class LargeBlocks : public testing::TestWithParam<size_t> {};

TEST_P(LargeBlocks, AreZeroAndWritableToTheirLastByte) {
  const size_t bytes = GetParam();
  auto* block = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char byte) { return byte == 0; }));
  std::memset(block, 0xA5, bytes);
  EXPECT_EQ(block[0], 0xA5);
  EXPECT_EQ(block[bytes - 1], 0xA5);
  FreeLargeBlock(block, bytes);
}

// At the threshold, on both sides of an allocation granule and of a large page, and over
// several of them.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeBlocks,
                         testing::Values(kLargeBlockThreshold, (size_t{64} << 10) * 3 + 1,
                                         (size_t{2} << 20) - 1, size_t{2} << 20,
                                         (size_t{2} << 20) + 1, (size_t{5} << 20) + 4096));

TEST(LargeBlock, BlocksInUseAtOnceDoNotOverlap) {
  const size_t bytes = (size_t{2} << 20) + 1;
  auto* first = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
  auto* second = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::memset(first, 1, bytes);
  std::memset(second, 2, bytes);
  EXPECT_TRUE(std::all_of(first, first + bytes, [](unsigned char byte) { return byte == 1; }));
  FreeLargeBlock(first, bytes);
  FreeLargeBlock(second, bytes);
}

// A stated length far beyond what arrives takes memory only for what is written.
TEST(LargeBlock, MemoryIsTakenOnlyWhereTheBlockIsWritten) {
  const size_t bytes = size_t{1} << 30;
  const size_t before = tests::ResidentBytes();
  ASSERT_GT(before, 0u);
  auto* block = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, size_t{1} << 20);
  block[bytes - 1] = 1;
  EXPECT_LT(tests::ResidentBytes(), before + (size_t{64} << 20));
  FreeLargeBlock(block, bytes);
}

TEST(LargeBlock, NothingIsGivenForNoBytesOrMoreThanTheAddressSpace) {
  EXPECT_EQ(AllocateLargeBlock(0), nullptr);
  EXPECT_EQ(AllocateLargeBlock(SIZE_MAX), nullptr);
  EXPECT_EQ(AllocateLargeBlock(SIZE_MAX / 2), nullptr);
}

}  // namespace
}  // namespace platform
