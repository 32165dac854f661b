/*
 * Checks the device identifier and the area size as plain calculations on given inputs, so the
 * results do not depend on the machine.
 */
#include "request/device_gid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request/device_identity.h"
#include "state/tests/test_support.h"

namespace pelmorand {
namespace {

using test_support::Text;

struct GidCase {
  const char* what;
  std::u16string ownerName;
  platform::SystemVersion version;
  uint32_t processorType;
  std::u16string oemText;
  std::u16string expected;
};

TEST(ComposeDeviceGidTest, FollowsTheFormula) {
  // In the worked example the units of "Al" sum to 173; times major version 4 plus minor 2 is 694;
  // times processor type 1 plus the 177 of "XY" is 871. The first characters of name and OEM text
  // go before the number, the last ones after it. Results are kept to 32 unsigned bits: 0x80000001
  // times 3 leaves 2147483651.
  const std::vector<GidCase> cases = {
      {"worked example", u"Al", {4, 2}, 1, u"XY", u"AX871lY"},
      // With no name the sum is 0, so the minor version alone sets v before the product.
      {"product wraps to 0", u"", {1, 0x80000000u}, 2, u"", u"0"},
      {"product wraps past 2^31", u"", {1, 0x80000001u}, 3, u"", u"2147483651"},
      {"sum of the OEM text wraps", u"", {0, 0xFFFFFFFFu}, 1, u"A", u"A64A"},
      {"version times name wraps", u"\uFFFF", {0x10001u, 0}, 1, u"", u"\uFFFF4294967295\uFFFF"},
      {"one-character name and OEM text at both ends", u"Q", {1, 0}, 2, u"z", u"Qz284Qz"},
      {"empty name gives no character", u"", {4, 2}, 1, u"XY", u"X179Y"},
      {"empty OEM text gives no character", u"Al", {4, 2}, 1, u"", u"A694l"},
      {"processor type of x86-64", u"Al", {6, 1}, 8664, u"XY", u"AX9002073lY"},
  };
  for (const GidCase& gid : cases) {
    SCOPED_TRACE(gid.what);
    EXPECT_EQ(Text(ComposeDeviceGid(gid.ownerName, gid.version, gid.processorType, gid.oemText)),
              gid.expected);
  }
}

TEST(AreaSizeOfTest, IsWidthAndHeightOfTheEdges) {
  // The edges are left, top, right and bottom, so the height is 294 - 26 = 268.
  const AreaSize size = AreaSizeOf({0, 26, 240, 294});
  EXPECT_EQ(size.width, 240);
  EXPECT_EQ(size.height, 268);
}

}  // namespace
}  // namespace pelmorand
