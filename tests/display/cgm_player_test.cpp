// A CGM file played onto the kernel's page through an output driver whose calls are recorded.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "display/cgm_player/page_workstation.h"
#include "display/cgm_player/player.h"
#include "display/kernel/device_table.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/viewing.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "kernel_fixture.h"

namespace zor::drawing::test {
namespace {

// One picture: VDC (0,0)-(100,50), LINE COLOUR 2, a line from (0,0) to (100,50).
const std::string one_picture(
    "\x00\x22\x01\x54\x10\x22\x00\x01\x00\x62\x01\x50\x20\xC8\x00\x00\x00\x00\x00\x64\x00\x32"
    "\x00\x80\x50\x81\x02\x00\x40\x28\x00\x00\x00\x00\x00\x64\x00\x32\x00\xA0\x00\x40",
    42);

void write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A page of 12 by 12 inches at 300 raster units an inch.
void open_page(Recorder& recorder) {
  recorder.answers["UPDBEG"] = {3600, 3600, 300, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5000, 0};
  std::int32_t model = 1041;
  std::int32_t variant = 2;
  NEWDEV(model, variant);
  INCHES();
  TRIDNT(1);
  EDGE(0, 12, 0, 12);
  recorder.calls.clear();
}

TEST_F(KernelTest, AnAbstractPictureSpansEightInchesAcrossItsLargerSide) {
  Recorder recorder;
  open_page(recorder);
  write("one.cgm", one_picture);
  std::array<double, 4> extent{1, 1, 1, 1};
  // Scale 1 from (1, 2): the line (0,0)-(1,0.5) of the unit square becomes (1,2)-(9,6) inches.
  EXPECT_EQ(cgm_play("one.cgm", 1, 1, 2, extent, false), played);
  EXPECT_THAT(extent, ::testing::ElementsAre(0, 0, 0, 0));
  const auto lines = recorder.of("UPDLIN");
  ASSERT_EQ(lines.size(), 1U);
  // 300 raster units an inch, within the kernel's rounding of one unit.
  using ::testing::DoubleNear;
  EXPECT_THAT(lines[0].arguments, ::testing::ElementsAre(2, DoubleNear(300, 1), DoubleNear(600, 1),
                                                         DoubleNear(2700, 1), DoubleNear(1800, 1)));
  EXPECT_TRUE(recorder.of("PANEL").empty());
}

TEST_F(KernelTest, EveryPictureIsPlacedFromTheCallersScale) {
  Recorder recorder;
  open_page(recorder);
  // The picture (BEGIN PICTURE to END PICTURE, bytes 8 to 39) twice: both lines fall alike.
  const std::string picture = one_picture.substr(8, 32);
  write("two.cgm", one_picture.substr(0, 8) + picture + picture + one_picture.substr(40));
  std::array<double, 4> extent{};
  EXPECT_EQ(cgm_play("two.cgm", 1, 1, 2, extent, false), played);
  const auto lines = recorder.of("UPDLIN");
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].arguments, lines[1].arguments);
}

TEST_F(KernelTest, MeasuringAMetricFileDrawsNothing) {
  Recorder recorder;
  open_page(recorder);
  // SCALE MODE metric, factor 0.1 mm a VDC unit (a single-precision real); VDC
  // (0,0)-(2540,1270): 10 by 5 inches.
  std::string metric = one_picture;
  const std::string scale_mode("\x20\x26\x00\x01\x3D\xCC\xCC\xCD", 8);
  const std::string extent_element("\x20\xC8\x00\x00\x00\x00\x09\xEC\x04\xF6", 10);
  metric.replace(12, 10, scale_mode + extent_element);
  write("metric.cgm", metric);
  std::array<double, 4> extent{};
  EXPECT_EQ(cgm_play("metric.cgm", 1, 0, 0, extent, true), played);
  EXPECT_NEAR(extent[0], 0.00001, 1e-7);
  EXPECT_NEAR(extent[1], 0.00001, 1e-7);
  EXPECT_NEAR(extent[2], 10.00001, 1e-3);
  EXPECT_NEAR(extent[3], 5.00001, 1e-3);
  EXPECT_TRUE(recorder.of("UPDLIN").empty());
}

TEST_F(KernelTest, ACutFileFailsAfterDrawingWhatItCould) {
  Recorder recorder;
  open_page(recorder);
  write("cut.cgm", one_picture.substr(0, 38));  // without END PICTURE and END METAFILE
  std::array<double, 4> extent{};
  EXPECT_EQ(cgm_play("cut.cgm", 1, 0, 0, extent, false), playing_failed);
  EXPECT_EQ(recorder.of("UPDLIN").size(), 1U);
  write("descriptor.cgm", one_picture.substr(0, 6));
  EXPECT_EQ(cgm_play("descriptor.cgm", 1, 0, 0, extent, false), opening_failed);
  EXPECT_EQ(cgm_play("missing.cgm", 1, 0, 0, extent, false), file_failed);
}

// cgmpage run from the build tree draws a picture's text in the stroke fonts that the build wrote
// there; an installation without them fails the play after drawing the rest.
TEST(CgmPage, TextIsDrawnWithTheStrokeFontsOfTheBuildTree) {
  const zor::test::TempWorkspace workspace;
  const auto made = zor::test::run_program(
      {zor::test::source_path("tests/cgm/write_cgm.py").string(), workspace.path().string()});
  ASSERT_EQ(made.status, 0) << made;
  const auto drawn = zor::test::run_program({"cgmpage", "text.cgb"});
  ASSERT_EQ(drawn.status, 0) << drawn;
  EXPECT_THAT(drawn.out, testing::HasSubstr("\nresult 0 "));
  EXPECT_THAT(drawn.out, testing::HasSubstr("\nUPDLIN "));

  std::filesystem::create_directories("bare/share/zor");
  const auto page = zor::test::program_directory() / "cgmpage";
  const auto bare = zor::test::run_program({"env", "ZORHOME=bare", page.string(), "text.cgb"});
  ASSERT_EQ(bare.status, 0) << bare;
  EXPECT_THAT(bare.out, testing::HasSubstr("\nresult 10 "));
}

// An ellipse of distinct points on a picture whose extent has no size on the device lands on one
// device point: the page draws it there as a dot, a line of no length.
TEST(CgmPage, ACurveOnOneDevicePointIsDrawnAsADot) {
  const zor::test::TempWorkspace workspace;
  write("point.cgm", std::string("0 1 A0\"2%@@\xee\xee\xee\xee\xee"
                                 "Da0#4%@@cMMMM",
                                 29));
  const auto drawn = zor::test::run_program({"cgmpage", "point.cgm"});
  ASSERT_EQ(drawn.status, 0) << drawn;
  EXPECT_THAT(drawn.out, testing::HasSubstr("\nUPDLIN 2 0 0 0 0\n"));
}

TEST(CgmColours, ColoursBecomeComponentRecordsInTheStoredForm) {
  std::array<std::array<float, 3>, 256> table{};
  std::array<bool, 256> recorded{};
  table[2] = {1, 0, 0};
  recorded[2] = true;
  // Red: -1, cyan 0, magenta and yellow 32000; black takes nothing (the least is 0). Each word
  // holds its second half-word low.
  const auto red = cgm_color_to_cmy({-1, -1, -1}, 2, table, recorded);
  EXPECT_EQ(red[0], static_cast<std::int32_t>(0xFFFF0000U));
  EXPECT_EQ(red[1], (32000 << 16) | 32000);
  EXPECT_EQ(red[2], 0);
  // Grey 0.5 given directly: cyan, magenta and yellow 16000 go to black.
  const auto grey = cgm_color_to_cmy({0.5F, 0.5F, 0.5F}, 1, table, recorded);
  EXPECT_EQ(grey[1], 0);
  EXPECT_EQ(grey[2], 16000 << 16);
  // An index without a recorded colour is a device colour record.
  EXPECT_EQ(cgm_color_to_cmy({-1, -1, -1}, 7, table, recorded)[0], 7 << 16);
}

TEST(CgmWorkstationBlock, OpeningClearsTheLowFlagsAndTheOptionsSetThemInTheirOrder) {
  cgm::Status status = cgm::Status::out_of_memory;
  auto block = cgm_ws_alloc(status);
  ASSERT_TRUE(block);
  EXPECT_EQ(status, cgm::Status::ok);
  EXPECT_EQ(block->flags, 0U);
  block->flags = 0xF3;
  EXPECT_EQ(cgm_ws_open(*block), cgm::Status::ok);
  EXPECT_EQ(block->flags, 0xF0U);
  EXPECT_EQ(block->stream, stdout);
  // Option bits 0 and 2 are flag bits 0 and 3; option bits 1 and 3 are flag bits 2 and 1. The
  // flags above bit 3 stay.
  struct Case {
    std::uint32_t options;
    std::uint32_t flags;
  };
  for (const auto& [options, flags] : {Case{0x5, 0xF9}, Case{0xA, 0xF6}, Case{0x1F, 0xFF}}) {
    EXPECT_EQ(cgm_ws_set_flags(*block, options, stderr), cgm::Status::ok);
    EXPECT_EQ(block->flags, flags) << options;
    EXPECT_EQ(block->stream, stderr);
  }
  EXPECT_EQ(cgm_ws_free(std::move(block)), cgm::Status::ok);
}

}  // namespace
}  // namespace zor::drawing::test
