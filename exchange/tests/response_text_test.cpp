#include "exchange/response_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/response_queries.h"
#include "platform/code_page.h"
#include "tests/support/resident_memory.h"

namespace pelmorand {
namespace {

// Bytes of every value but zero, in a pattern that does not repeat within a block, so a piece
// out of place shows.
std::string PatternedBytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<char>(1 + (i * 7 + i / 251) % 255);
  }
  return bytes;
}

// The body widened in one piece, as the platform does it.
std::u16string WidenedWhole(const std::string& bytes) {
  std::u16string text(bytes.size(), u'\0');
  platform::AnsiToWide(bytes.data(), static_cast<uint32_t>(bytes.size()), text.data(),
                       static_cast<uint32_t>(text.size()));
  return text;
}

struct PieceCase {
  const char* name;
  size_t bodySize;
  std::optional<uint64_t> statedLength;
  std::vector<size_t> pieceSizes;  // repeated until the body is in
};

class ResponseTextPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(ResponseTextPieces, GivesEveryByteInOrderWhateverTheStatedLength) {
  const PieceCase& param = GetParam();
  const std::string body = PatternedBytes(param.bodySize);
  ResponseText text(param.statedLength);
  size_t at = 0;
  for (size_t piece = 0; at < body.size(); ++piece) {
    const size_t count =
        std::min(param.pieceSizes[piece % param.pieceSizes.size()], body.size() - at);
    ASSERT_TRUE(text.Append(body.data() + at, static_cast<uint32_t>(count)));
    at += count;
  }
  EXPECT_EQ(text.Size(), body.size());

  const StringValue result = text.TakeText();

  ASSERT_EQ(result.Length(), body.size());
  EXPECT_TRUE(result.View() == WidenedWhole(body));
  EXPECT_EQ(text.Size(), 0u);
}

constexpr size_t kRead = 256000;
constexpr size_t kMiB = size_t{1} << 20;

INSTANTIATE_TEST_SUITE_P(
    Bodies, ResponseTextPieces,
    testing::Values(
        PieceCase{"StatedAndExact", 5 * kMiB + 3, 5 * kMiB + 3, {kRead}},
        PieceCase{"StatedLarger", 3 * kMiB, 4 * kMiB, {kRead, 1}},
        // The piece that would pass the stated length and all after it go to the blocks.
        PieceCase{"StatedSmaller", 5 * kMiB, 3 * kMiB + 10, {kRead}},
        PieceCase{"StatedSmallerByOneByte", 1000, 999, {100}},
        PieceCase{"StatedZero", 3000, 0, {1000}},
        PieceCase{"NotStated", 5 * kMiB + 3, std::nullopt, {kRead, 7}},
        PieceCase{"NotStatedAcrossBlocks", 2 * kMiB + 1, std::nullopt, {kMiB + 1}},
        PieceCase{"StatedBeyondATextsLength", 1000, uint64_t{1} << 40, {100}}),
    [](const auto& tested) { return tested.param.name; });

TEST(ResponseText, NoBytesGiveTheEmptyTextWithOrWithoutAStatedLength) {
  for (const std::optional<uint64_t> stated :
       {std::optional<uint64_t>(), std::optional<uint64_t>(1000)}) {
    ResponseText text(stated);
    const StringValue result = text.TakeText();
    EXPECT_EQ(result.Length(), 0u);
    EXPECT_EQ(result.Buffer(), nullptr);
  }
}

// A server may state any length; the room for it is taken, but memory only for what arrives.
TEST(ResponseText, AStatedLengthFarBeyondTheBodyCostsOnlyWhatArrives) {
  const uint64_t before = test::ResidentBytes();
  ResponseText text(ResponseText::kLargestBody);
  const std::string piece = "city data";
  ASSERT_TRUE(text.Append(piece.data(), static_cast<uint32_t>(piece.size())));
  EXPECT_LT(test::ResidentBytes(), before + (uint64_t{64} << 20));
  EXPECT_EQ(text.TakeText().View(), u"city data");
}

TEST(ResponseText, ZeroBytesStayInTheTextAtTheirPlace) {
  const std::string body("a\0b\0\0c", 6);
  ResponseText text(body.size());
  ASSERT_TRUE(text.Append(body.data(), 3));
  ASSERT_TRUE(text.Append(body.data() + 3, 3));
  const StringValue result = text.TakeText();
  EXPECT_EQ(result.View(), std::u16string_view(u"a\0b\0\0c", 6));
}

TEST(ResponseText, RefusesAPieceThatWouldPassTheLargestBodyAndKeepsWhatCameBefore) {
  ResponseText text(std::nullopt);
  const std::string piece(16, 'x');
  ASSERT_TRUE(text.Append(piece.data(), static_cast<uint32_t>(piece.size())));
  EXPECT_FALSE(text.Append(piece.data(), static_cast<uint32_t>(ResponseText::kLargestBody)));
  EXPECT_EQ(text.Size(), piece.size());
  EXPECT_EQ(text.TakeText().View(), u"xxxxxxxxxxxxxxxx");
}

struct LengthCase {
  std::u16string_view text;
  std::optional<uint64_t> length;
};

class ContentLengthText : public testing::TestWithParam<LengthCase> {};

TEST_P(ContentLengthText, IsALengthOnlyAsPlainDecimalDigitsWithinATextsReach) {
  EXPECT_EQ(ParseContentLength(GetParam().text), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ContentLengthText,
    testing::Values(LengthCase{u"0", 0}, LengthCase{u"1048576", 1048576},
                    LengthCase{u"0000001024", 1024}, LengthCase{u"2147483632", 2147483632},
                    LengthCase{u"2147483633", std::nullopt},
                    LengthCase{u"9999999999", std::nullopt},
                    LengthCase{u"00000001024", std::nullopt}, LengthCase{u"", std::nullopt},
                    LengthCase{u"-1", std::nullopt}, LengthCase{u"+4", std::nullopt},
                    LengthCase{u"4 4", std::nullopt}, LengthCase{u"0x10", std::nullopt},
                    LengthCase{u"\uFF14", std::nullopt}));

}  // namespace
}  // namespace pelmorand
