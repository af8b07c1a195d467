/*
 * Checks how an ADRG image name leads to its general information, and how the corners found there
 * become a world placement. A fixture script writes the .GEN or .THF file into a temporary
 * workspace; the tests then read it through the library and, for the whole path, through the
 * rasterinfo program. The readers return an empty value when they find nothing usable, so a test
 * asserts the value before looking into it. The last two tests use no files and hand corners
 * straight to adrg_world.
 */
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/adrg/general_information.h"

namespace zor::raster {
namespace {

void make_adrg(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(),
                   {"python3", test::source_path("tests/raster/fixtures/make_adrg.py").string()});
  const auto outcome = test::run_program(arguments);
  // A fatal assertion returns from the function it stands in, which is why this helper returns
  // void. It leaves the helper alone, and the calling test carries on.
  ASSERT_EQ(outcome.status, 0) << outcome;
}

TEST(Adrg, FindsTheImagesRecordAndPlacesIt) {
  const test::TempWorkspace workspace;
  // 45:30:00N 10:00:00E, only as "01.GEN", the image's record second.
  make_adrg({"gen", "ABCDEF01.GEN", "453000.00", "0100000.00", "2", "3", "OTHER01", "ABCDEF01"});
  // An empty image is enough, since size, tiles and corners come from the .GEN file. The polar
  // test reads its general information with no image written at all.
  test::write_file("ABCDEF01.IMG", "");
  const auto general = adrgReadGeneral("ABCDEF01.IMG");
  ASSERT_TRUE(general);
  EXPECT_EQ(general->tile_rows, 2);
  EXPECT_EQ(general->tile_columns, 3);
  EXPECT_TRUE(general->tile_index);
  // Corners pass through radians, as the projection library converts them.
  EXPECT_NEAR(general->upper_left_x, 10 * 3600, 1e-6);
  EXPECT_NEAR(general->upper_left_y, 45.5 * 3600, 1e-6);
  // Corners lie on the first and last pixels, not on outer edges: 3 tiles of 128 columns give 384
  // pixels but 383 steps. Likewise 2 tile rows give 256 pixels and 255 steps.
  EXPECT_NEAR(general->lower_right_x, 10 * 3600 + 383 * 1'296'000.0 / 8192, 1e-6);
  EXPECT_NEAR(general->lower_right_y, 45.5 * 3600 - 255 * 1'296'000.0 / 4096, 1e-6);
  EXPECT_EQ(adrgReadLayout("ABCDEF01.IMG", 2, 3), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6}));
  const auto outcome = test::run_program({"rasterinfo", "13", "ABCDEF01.IMG"});
  EXPECT_EQ(outcome.out.substr(0, 22), "size 1 256 384\nbands 1") << outcome;

  EXPECT_FALSE(adrgReadGeneral("ZZZZZZ01.IMG"));
  const auto refused = test::run_program({"rasterinfo", "13", "ABCDEF01.TIF"});
  EXPECT_NE(refused.err.find("Unable to identify image file ABCDEF01.TIF"), std::string::npos)
      << refused;
  EXPECT_EQ(adrgFileKind("map.l01"), AdrgKind::legend);
  EXPECT_FALSE(adrgReadGeneral("IMG"));
}

TEST(Adrg, PolarImagesUseMetresAndTheLatitudeScale) {
  const test::TempWorkspace workspace;
  make_adrg({"gen", "POLARS01.GEN", "850000.00", "0000000.00", "1", "1", "POLARS01"});
  const auto general = adrgReadGeneral("POLARS01.IMG");
  ASSERT_TRUE(general);
  constexpr double metres = 111217.77777777778;
  EXPECT_NEAR(general->upper_left_x, 0, 1e-9);
  // Latitude 85 lies 5 degrees from the pole, and 5 times the metres in a degree is the distance.
  // The same scale gives 360 × 111,217.78 = 40,038,400, the full circle used for the pixel size
  // below.
  EXPECT_NEAR(general->upper_left_y, -5 * metres, 1e-6);
  EXPECT_NEAR(general->lower_right_x - general->upper_left_x, 127 * 40'038'400.0 / 4096, 1e-6);
  EXPECT_NEAR(general->upper_left_y - general->lower_right_y, 127 * 40'038'400.0 / 4096, 1e-6);
}

TEST(Adrg, TransmittalHeadersGiveTilesWithoutPlacement) {
  const test::TempWorkspace workspace;
  make_adrg({"thf", "TRANSH01.THF", "7", "9"});
  const auto general = adrgReadGeneral("ABCDEF01.CPH");
  ASSERT_TRUE(general);
  EXPECT_EQ(general->tile_rows, 7);
  EXPECT_EQ(general->tile_columns, 9);
  EXPECT_EQ(general->upper_left_x, -999'999);
  EXPECT_EQ(general->lower_right_y, -999'999);
  EXPECT_FALSE(adrgReadLayout("ABCDEF01.CPH", 7, 9));
}

TEST(Adrg, AnImageOfNoTilesIsRefusedWithItsName) {
  const test::TempWorkspace workspace;
  for (const auto& [rows, columns] : {std::pair{"0", "3"}, {"2", "0"}}) {
    make_adrg({"gen", "ZEROZZ01.GEN", "453000.00", "0100000.00", rows, columns, "ZEROZZ01"});
    test::write_file("ZEROZZ01.IMG", "");
    const auto outcome = test::run_program({"rasterinfo", "13", "ZEROZZ01.IMG"});
    // Tile counts of zero spoil size, world and extent, yet the bands are still answered.
    EXPECT_TRUE(outcome.out.starts_with("size -1\nbands 1 3\nworld -1\nextent -1\n")) << outcome;
    EXPECT_THAT(outcome.err,
                testing::HasSubstr("Invalid image size in ADRG header of ZEROZZ01.IMG"))
        << outcome;
    EXPECT_THAT(outcome.err,
                testing::HasSubstr("Invalid map placement in ADRG header of ZEROZZ01.IMG"))
        << outcome;
  }
}

TEST(Adrg, WidthAcrossTheDateLineStaysPositive) {
  // From 179 to -179 degrees the plain difference is -358 degrees. Adding a full turn leaves 2
  // degrees, or 7200 seconds, spread over the 127 steps of one tile.
  AdrgGeneral general{179 * 3600.0, 3600, -179 * 3600.0, 0, 1, 1, false};
  const auto world = adrg_world(general);
  ASSERT_TRUE(world);
  EXPECT_DOUBLE_EQ((*world)[0], 7200.0 / 127);
  EXPECT_DOUBLE_EQ((*world)[3], -3600.0 / 127);
}

TEST(Adrg, CornersThatPlaceNothingGiveNoWorld) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // The first set has a corner that is not a number, the second equal upper and lower y, so a
  // height of zero.
  for (const AdrgGeneral& general : {AdrgGeneral{nan, 3600, 3600, 0, 1, 1, false},
                                     AdrgGeneral{0, 3600, 3600, 3600, 1, 1, false}}) {
    EXPECT_FALSE(adrg_world(general)) << general.upper_left_x << " " << general.lower_right_y;
  }
}

}  // namespace
}  // namespace zor::raster
