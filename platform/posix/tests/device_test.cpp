// POSIX only: the kernel's and firmware's texts read into device facts, and the settings that
// stand in for a display, which only this layer has.
#include "platform/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/posix/device_facts.h"
#include "tests/support/scratch_folder.h"

namespace platform::posix {
namespace {

struct ReleaseCase {
  std::string_view release;
  uint32_t major;
  uint32_t minor;
};

class KernelRelease : public testing::TestWithParam<ReleaseCase> {};

TEST_P(KernelRelease, GivesMajorAndMinor) {
  const SystemVersion version = ParseKernelRelease(GetParam().release);
  EXPECT_EQ(version.major, GetParam().major);
  EXPECT_EQ(version.minor, GetParam().minor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KernelRelease,
    testing::Values(ReleaseCase{"6.1.0-18-amd64", 6, 1}, ReleaseCase{"6.18.44-fc-v2633", 6, 18},
                    ReleaseCase{"5.15.0", 5, 15}, ReleaseCase{"4.2", 4, 2},
                    ReleaseCase{"3-rc1", 3, 0}, ReleaseCase{"7", 7, 0}, ReleaseCase{"10.x", 10, 0},
                    ReleaseCase{"", 0, 0}, ReleaseCase{"v6.1", 0, 0}, ReleaseCase{"-6.1", 0, 0},
                    ReleaseCase{"4294967296.1", 0, 0},
                    ReleaseCase{"4294967295.4294967295", 4294967295u, 4294967295u}));

struct MachineCase {
  std::string_view machine;
  uint32_t processorType;
};

class Machine : public testing::TestWithParam<MachineCase> {};

TEST_P(Machine, GivesTheWindowsProcessorType) {
  EXPECT_EQ(ProcessorTypeOfMachine(GetParam().machine), GetParam().processorType);
}

INSTANTIATE_TEST_SUITE_P(Table, Machine,
                         testing::Values(MachineCase{"x86_64", 8664}, MachineCase{"i386", 586},
                                         MachineCase{"i686", 586}, MachineCase{"aarch64", 2577},
                                         MachineCase{"armv7l", 2577}, MachineCase{"armv6l", 2577},
                                         MachineCase{"riscv64", 0}, MachineCase{"ppc64le", 0},
                                         MachineCase{"i786", 0}, MachineCase{"", 0}));

struct ScreenCase {
  std::string_view text;
  std::optional<std::pair<int32_t, int32_t>> size;
};

class ScreenSetting : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenSetting, IsTakenOnlyWhenWellFormed) {
  const std::optional<ScreenSize> size = ParseScreenSize(GetParam().text);
  ASSERT_EQ(size.has_value(), GetParam().size.has_value());
  if (size) {
    EXPECT_EQ(size->width, GetParam().size->first);
    EXPECT_EQ(size->height, GetParam().size->second);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenSetting,
    testing::Values(ScreenCase{"240x320", std::pair{240, 320}}, ScreenCase{"0x0", std::pair{0, 0}},
                    ScreenCase{"2147483647x1", std::pair{2147483647, 1}},
                    ScreenCase{"2147483648x1", std::nullopt}, ScreenCase{"240X320", std::nullopt},
                    ScreenCase{"240x", std::nullopt}, ScreenCase{"x320", std::nullopt},
                    ScreenCase{"-240x320", std::nullopt}, ScreenCase{"+240x320", std::nullopt},
                    ScreenCase{"240 x 320", std::nullopt}, ScreenCase{"240x320 ", std::nullopt},
                    ScreenCase{"240x320x1", std::nullopt}, ScreenCase{"", std::nullopt}));

struct WorkAreaCase {
  std::string_view text;
  std::optional<std::array<int32_t, 4>> area;
};

class WorkAreaSetting : public testing::TestWithParam<WorkAreaCase> {};

TEST_P(WorkAreaSetting, IsTakenOnlyWhenWellFormed) {
  const std::optional<Rect> area = ParseWorkArea(GetParam().text);
  ASSERT_EQ(area.has_value(), GetParam().area.has_value());
  if (area) {
    const std::array<int32_t, 4> sides{area->left, area->top, area->right, area->bottom};
    EXPECT_EQ(sides, *GetParam().area);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WorkAreaSetting,
                         testing::Values(WorkAreaCase{"0,26,240,294", std::array{0, 26, 240, 294}},
                                         WorkAreaCase{"-10,-20,0,0", std::array{-10, -20, 0, 0}},
                                         WorkAreaCase{"5,5,5,5", std::array{5, 5, 5, 5}},
                                         WorkAreaCase{"240,0,0,294", std::nullopt},
                                         WorkAreaCase{"0,294,240,26", std::nullopt},
                                         WorkAreaCase{"0,26,240", std::nullopt},
                                         WorkAreaCase{"0,26,240,294,1", std::nullopt},
                                         WorkAreaCase{"0, 26,240,294", std::nullopt},
                                         WorkAreaCase{"0,26,240,294\n", std::nullopt},
                                         WorkAreaCase{"-,26,240,294", std::nullopt},
                                         WorkAreaCase{"0,26,240,9999999999", std::nullopt},
                                         WorkAreaCase{"", std::nullopt}));

struct OemCase {
  std::string_view content;
  std::string_view text;
};

class OemText : public testing::TestWithParam<OemCase> {};

TEST_P(OemText, LosesOnlyTheLineFeedsAndZerosAtTheEnd) {
  EXPECT_EQ(TrimOemText(GetParam().content), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OemText,
    testing::Values(OemCase{"Standard PC (Q35 + ICH9, 2009)\n", "Standard PC (Q35 + ICH9, 2009)"},
                    OemCase{std::string_view("Raspberry Pi 4 Model B Rev 1.4\0", 31),
                            "Raspberry Pi 4 Model B Rev 1.4"},
                    OemCase{std::string_view("Board\n\0\n", 8), "Board"},
                    OemCase{" spaced \n", " spaced "}, OemCase{"\n", ""}, OemCase{"", ""}));

class OemFiles : public testing::Test {
 protected:
  std::string Write(const std::string& name, std::string_view content) {
    const std::string path = folder.PathOf(name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  pelmorand::test::ScratchFolder folder;
  char16_t buffer[260];
};

TEST_F(OemFiles, FirstReadableSourceGivesTheText) {
  const std::string missing = folder.PathOf("product_name").string();
  const std::string model = Write("model", std::string_view("Pi \xC2\xB5 Board\0", 13));
  const std::array<const char*, 2> sources{missing.c_str(), model.c_str()};
  ASSERT_TRUE(ReadOemInfo(sources, buffer, 260));
  EXPECT_EQ(std::u16string(buffer), u"Pi \u00B5 Board");

  Write("product_name", "Guide Phone\n");
  ASSERT_TRUE(ReadOemInfo(sources, buffer, 260));
  EXPECT_EQ(std::u16string(buffer), u"Guide Phone");
}

TEST_F(OemFiles, NoSourceIsAFailure) {
  const std::string missing = folder.PathOf("none").string();
  const std::array<const char*, 1> sources{missing.c_str()};
  EXPECT_FALSE(ReadOemInfo(sources, buffer, 260));
  EXPECT_EQ(LastError(), error_code::kFileNotFound);
}

TEST_F(OemFiles, TextMustFitWithItsTerminator) {
  const std::string product = Write("product_name", "12345\n");
  const std::array<const char*, 1> sources{product.c_str()};
  EXPECT_TRUE(ReadOemInfo(sources, buffer, 6));
  EXPECT_EQ(std::u16string(buffer), u"12345");
  EXPECT_FALSE(ReadOemInfo(sources, buffer, 5));
  EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
}

// The environment of this process is its own: ctest starts every test in a process of its own.
class DisplaySettings : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("PELMORAND_SCREEN");
    unsetenv("PELMORAND_WORK_AREA");
  }
  void TearDown() override { SetUp(); }
};

TEST_F(DisplaySettings, SettingsStandInForTheDisplay) {
  setenv("PELMORAND_SCREEN", "240x320", 1);
  EXPECT_EQ(QuerySystemMetric(system_metric::kScreenWidth), 240);
  EXPECT_EQ(QuerySystemMetric(system_metric::kScreenHeight), 320);
  Rect area;
  ASSERT_TRUE(QueryWorkArea(&area));
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 240);
  EXPECT_EQ(area.bottom, 320);

  setenv("PELMORAND_WORK_AREA", "0,26,240,294", 1);
  ASSERT_TRUE(QueryWorkArea(&area));
  EXPECT_EQ(area.top, 26);
  EXPECT_EQ(area.bottom, 294);
}

TEST_F(DisplaySettings, MalformedSettingsAreIgnored) {
  setenv("PELMORAND_SCREEN", "240*320", 1);
  setenv("PELMORAND_WORK_AREA", "0,26,240", 1);
  EXPECT_EQ(QuerySystemMetric(system_metric::kScreenWidth), 0);
  Rect area;
  ASSERT_TRUE(QueryWorkArea(&area));
  EXPECT_EQ(area.right, 0);
  EXPECT_EQ(area.bottom, 0);
}

TEST(RunningSystem, VersionComesFromTheKernel) {
  EXPECT_GT(QuerySystemVersion().major, 0u);
}

}  // namespace
}  // namespace platform::posix
