// Colour records, the colour-model steps and the picture directory lookup, against values worked
// out by hand.

#include "display/kernel/colours.h"

#include <gmock/gmock.h>

#include "harness/workspace.h"

namespace zor::drawing {
namespace {

TEST(Colours, DeviceIndexRecords) {
  const ColorRecord five = HDWCLR(5);
  EXPECT_EQ(CLRHDW(five), 5);
  EXPECT_EQ(static_cast<std::uint32_t>(five[0]), 327'680U);
  EXPECT_EQ(five[1], 0);
  EXPECT_EQ(five[2], 0);
  EXPECT_EQ(CLRHDW(HDWCLR(70'000)), 4464);
  // A component record: the first half-word -1, in the high half of the first word.
  EXPECT_EQ(CLRHDW({static_cast<std::int32_t>(0xFFFF0010U), 0, 0}), std::nullopt);
  EXPECT_EQ(CLRHDW(HDWCLR(40'000)), std::nullopt);
}

TEST(Colours, HueSteps) {
  EXPECT_NEAR(HLSHUE(0.2, 0.8, 30), 0.5, 1e-12);
  EXPECT_NEAR(HLSHUE(0.2, 0.8, 420), 0.8, 1e-12);
  EXPECT_NEAR(HLSHUE(0.2, 0.8, 300), 0.2, 1e-12);
  const Cmy grey = HLSCMY(123, 0.25, 0);
  EXPECT_NEAR(grey.c, 0.75, 1e-12);
  EXPECT_NEAR(grey.m, 0.75, 1e-12);
  EXPECT_NEAR(grey.y, 0.75, 1e-12);
  // Pure red: lightness 0.5, saturation 1 gives C 0, M 1, Y 1.
  const Cmy red = HLSCMY(0, 0.5, 1);
  EXPECT_NEAR(red.c, 0, 1e-12);
  EXPECT_NEAR(red.m, 1, 1e-12);
  EXPECT_NEAR(red.y, 1, 1e-12);
}

TEST(Colours, PictureDirectoryIsDecidedByItsLastEntry) {
  zor::test::TempWorkspace workspace;
  for (const char* name : {"pic/E0001.PLT", "pic/E0007.GRA", "pic/ENV", "pic/LAYOUT"}) {
    zor::test::write_file(name, "");
  }
  PictureFiles found = PICEXI("pic");
  EXPECT_EQ(found.highest, 7);
  EXPECT_EQ(found.status, 0);
  zor::test::write_file("pic/MAP.DAT", "");
  found = PICEXI("pic");
  EXPECT_EQ(found.highest, 7);
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(PICEXI("missing").status, 1);
}

}  // namespace
}  // namespace zor::drawing
