/*
 * Puts a recording driver behind the output dispatch and checks which of its callbacks the UPD
 * calls reach. The callbacks append to one shared list, and the first two tests compare that whole
 * list at the end, so an unexpected call fails as surely as a missing one. The fixture registers
 * the driver before it empties the list.
 */
#include "display/plot/dispatch/dispatch.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/kernel/output_dispatch.h"
#include "harness/workspace.h"

namespace zor::drawing::plot {
namespace {

std::vector<std::string>& heard() {
  static std::vector<std::string> calls;
  return calls;
}

constexpr DriverOperations watching{
    .open = [](std::int32_t kind, std::string_view name) -> std::int32_t {
      heard().push_back("open " + std::to_string(kind) + " " + std::string(name));
      return name == "refused" ? -1 : 0;
    },
    .begin = []() -> std::optional<DeviceDescription> {
      heard().emplace_back("begin");
      return DeviceDescription{100, 100, 300, {}};
    },
    .end = [] { heard().emplace_back("end"); },
    .line =
        [](std::span<const OutputPoint> p) {
          heard().push_back("line " + std::to_string(p.size()));
        },
    .clip = [](OutputBox) -> std::int32_t {
      heard().emplace_back("clip");
      return 5;
    },
    .window_extent = [](std::int32_t x, std::int32_t y) -> std::int32_t {
      heard().push_back("extent " + std::to_string(x) + " " + std::to_string(y));
      return 7;
    },
};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    register_driver(kind::placeable_metafile, kind::enhanced_metafile, watching);
    heard().clear();
  }
  zor::test::TempWorkspace workspace_;
};

TEST_F(Dispatch, OpeningRemovesAnOldFileAndARefusalChoosesNoDriver) {
  zor::test::write_file("old.wmf", "old");
  EXPECT_EQ(UPDOPN(7, "old.wmf"), 0);
  EXPECT_FALSE(std::filesystem::exists("old.wmf"));
  // The missing directory is refused before the driver is asked, so the list below holds no open
  // for it. The name "refused" does reach the driver, whose -1 is passed back.
  EXPECT_EQ(UPDOPN(7, "missing/x.wmf"), -1);
  EXPECT_EQ(UPDOPN(8, "refused"), -1);
  UPDLIN(std::vector<OutputPoint>{{0, 0}, {1, 1}});
  EXPECT_EQ(UPDOPN(9, "other"), 0);
  UPDLIN(std::vector<OutputPoint>{{0, 0}, {1, 1}});
  EXPECT_THAT(heard(), ::testing::ElementsAre("open 7 old.wmf", "open 8 refused"));
}

TEST_F(Dispatch, APictureEndsOnceAndTheClipIsAWindowExtentOnlyWhileThePageIsSet) {
  ASSERT_EQ(UPDOPN(7, ""), 0);
  ASSERT_TRUE(UPDBEG());
  UPDEND();
  UPDEND();
  EXPECT_EQ(UPDCLP({0, 0, 30, 40}), 0);
  {
    const PageSizeSetUp setting;
    // The box's far corner becomes the extent 30 by 40, and the result is the extent callback's 7,
    // not the clip callback's 5.
    EXPECT_EQ(UPDCLP({0, 0, 30, 40}), 7);
  }
  EXPECT_THAT(heard(), ::testing::ElementsAre("open 7 ", "begin", "end", "extent 30 40", "clip"));
}

TEST_F(Dispatch, AnEmptyPageIsALetterPage) {
  EXPECT_THAT(UPDPAG(), ::testing::ElementsAre(0, 0, 8.5, 11));
}

}  // namespace
}  // namespace zor::drawing::plot
