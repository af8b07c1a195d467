/*
 * Checks the path from header text to a placed region. Coordinates are scanned by the rules of the
 * projection, regions are completed from counts or resolutions, and cell headers, reclass records
 * and ranges are read from a small database laid out as base, mapset, element and name. The
 * scanners and the parser are called on plain strings. The readers and writers find their files
 * below the base folder, so grsSetBase comes before them in a test.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/grass/cell_headers.h"
#include "raster/information/image_queries.h"

namespace zor::raster {
namespace {

TEST(GrassRegions, ScansDegreesMinutesAndSeconds) {
  const double north = 45 + 30 / 60.0 + 15.5 / 3600;
  // Minutes and seconds take two digits and stay below 60, and a hemisphere letter is needed
  // except for a bare 0. A sign, a trailing blank, a point without digits or a letter of the other
  // axis refuses the whole text, as does a single second beyond 90 degrees.
  const std::pair<const char*, std::optional<double>> latitudes[] = {{"45:30:15.5N", north},
                                                                     {"45:30:15.5s", -north},
                                                                     {"45:05N", 45 + 5 / 60.0},
                                                                     {"90N", 90},
                                                                     {"0", 0},
                                                                     {"45:5N", std::nullopt},
                                                                     {"90:00:01N", std::nullopt},
                                                                     {"45:60N", std::nullopt},
                                                                     {"45", std::nullopt},
                                                                     {"45N ", std::nullopt},
                                                                     {"45E", std::nullopt},
                                                                     {"-45N", std::nullopt},
                                                                     {"45:30:15.N", std::nullopt}};
  for (const auto& [text, value] : latitudes) {
    const auto scanned = grsScanLatitude(text);
    // ASSERT stops the test here, because reading an empty optional below would be undefined.
    ASSERT_EQ(scanned.has_value(), value.has_value()) << text;
    if (value) {
      EXPECT_NEAR(*scanned, *value, 1e-12) << text;
    }
  }
  EXPECT_EQ(grsScanLongitude("120W"), -120);
  EXPECT_FALSE(grsScanLongitude("120"));
  // A bare number passes as an easting though not as a longitude. Whole turns bring it into -180
  // to 180 with both ends kept: 190 - 360 = -170, 540 - 360 = 180 and -540 + 360 = -180.
  EXPECT_EQ(grsScanEasting("120", lat_lon_projection), 120);
  EXPECT_EQ(grsScanEasting("190", lat_lon_projection), -170);
  EXPECT_EQ(grsScanEasting("540", lat_lon_projection), 180);
  EXPECT_EQ(grsScanEasting("-540", lat_lon_projection), -180);
  EXPECT_FALSE(grsScanEasting("inf", lat_lon_projection));
  // The limit of 90 holds for latitudes; a planar northing of 95 is an ordinary number.
  EXPECT_EQ(grsScanNorthing("95", 1), 95);
  EXPECT_FALSE(grsScanNorthing("95", lat_lon_projection));
  // 30 minutes are half a degree.
  EXPECT_EQ(grsScanResolution("0:30", lat_lon_projection), 0.5);
  EXPECT_FALSE(grsScanResolution("0", 1));
  // The text must be one finite number, with blanks allowed around it. 1e999 is too large for a
  // double and is refused like a written infinity.
  EXPECT_FALSE(grsScanDouble("12 13"));
  for (const char* damaged : {"nan", "inf", "-inf", "1e999"})
    EXPECT_FALSE(grsScanDouble(damaged)) << damaged;
  EXPECT_EQ(grsScanDouble(" 12.5 \t"), 12.5);
}

TEST(GrassRegions, CompletesAndRefusesRegions) {
  CellHead region{.proj = 1, .ns_res = 30, .north = 100, .south = 0, .east = 10, .west = 0};
  region.cols = 2;
  // An empty optional means success, and a refusal holds its message. The flags tell whether rows
  // and columns are given: here the rows come from the resolution, 100 / 30 rounded to 3, which is
  // then stretched to 100 / 3 so that whole rows fill the extent.
  EXPECT_EQ(grsAdjustRegion(region, false, true), std::nullopt);
  EXPECT_EQ(region.rows, 3);
  EXPECT_DOUBLE_EQ(region.ns_res, 100.0 / 3);
  EXPECT_EQ(region.ew_res, 5);

  // The region crosses the 180 degree line, so east gets a full turn, -170 + 360 = 190, and lies
  // 20 degrees beyond west.
  CellHead lat_lon{
      .rows = 1, .cols = 1, .proj = lat_lon_projection, .north = 10, .east = -170, .west = 170};
  EXPECT_EQ(grsAdjustRegion(lat_lon, true, true), std::nullopt);
  EXPECT_EQ(lat_lon.east, 190);

  // Equal edges give a region without height, and the wording of the refusal follows the
  // projection.
  CellHead flat{.rows = 1, .cols = 1, .proj = 1, .north = 5, .south = 5, .east = 1};
  EXPECT_EQ(grsAdjustRegion(flat, true, true), "North must be larger than South");
  flat.proj = lat_lon_projection;
  EXPECT_EQ(grsAdjustRegion(flat, true, true), "North must be north of South");
  // Adding 360 to -1e300 changes nothing in a double, so turning east until it passes west would
  // not end. The test asks for a refusal without fixing its words.
  CellHead huge{
      .rows = 1, .cols = 1, .proj = lat_lon_projection, .north = 1, .east = -1e300, .west = 1e300};
  EXPECT_TRUE(grsAdjustRegion(huge, true, true));
  CellHead endless{.rows = 1, .cols = 1, .proj = 1, .north = INFINITY, .east = 1};
  EXPECT_EQ(grsAdjustRegion(endless, true, true), "Invalid coordinates");
  // 1e10 / 1e-300 is beyond the largest double, so no column count can be made although the edges
  // and resolutions are finite.
  CellHead fine{.proj = 1, .ew_res = 1e-300, .ns_res = 1, .north = 1, .east = 1e10};
  EXPECT_EQ(grsAdjustRegion(fine, false, false), "Invalid coordinates");
}

// The resolutions are left out, and follow as 1000 / 10 = 100 up and 100 / 5 = 20 across.
// Projection and zone stand last, after edges whose reading depends on the projection.
constexpr std::string_view planar_header =
    "north: 4000\nsouth: 3000\neast: 600\nwest: 500\nrows: 10\ncols: 5\nproj: 1\nzone: 13\n";

TEST(GrassHeaders, ParsesInTwoPassesAndRefusesRepeatsAndBadCounts) {
  const auto parse = grsParseCellHeader(planar_header);
  ASSERT_TRUE(parse.header) << parse.refusal;
  EXPECT_EQ(parse.header->proj, 1);
  EXPECT_EQ(parse.header->zone, 13);
  // -1 marks a header that says nothing about compression.
  EXPECT_EQ(parse.header->compressed, -1);
  EXPECT_EQ(parse.header->ns_res, 100);
  EXPECT_EQ(parse.header->ew_res, 20);
  // Comment lines and blank lines are passed over. The counts are rounded to the nearest whole
  // number: 1000 / 90 = 11.1 gives 11 rows and 100 / 21 = 4.76 gives 5 columns.
  const auto by_resolution = grsParseCellHeader(
      "# made by hand\nproj: 1\nzone: 0\nnorth: 4000\nsouth: 3000\neast: 600\nwest: 500\n\n"
      "e-w resol: 21\nn-s resol: 90\n");
  ASSERT_TRUE(by_resolution.header) << by_resolution.refusal;
  EXPECT_EQ(by_resolution.header->rows, 11);
  EXPECT_EQ(by_resolution.header->cols, 5);
  // Missing and repeated fields are named in the refusal, while a bad count, edge or resolution
  // gives the general "invalid value". The projection is judged first, so "proj: 1x" is reported
  // although the edges are missing too.
  const std::pair<std::string, std::string_view> refused[] = {
      {std::string(planar_header) + "rows: 10\n", "duplicate rows field"},
      // Pass 1 ends with both its fields, so only a repeat before the zone is seen.
      {"proj: 1\nproj: 2\n" + std::string(planar_header), "duplicate projection field"},
      {"north: 4000\nsouth: 3000\neast: 600\nwest: 500\nrows: 10\ncols: 5\n",
       "projection field missing"},
      {"proj: 1\nzone: 1\nsouth: 3000\neast: 600\nwest: 500\nrows: 10\ncols: 5\n",
       "north field missing"},
      {"proj: 1\nzone: 1\nnorth: 4000\nsouth: 3000\neast: 600\nwest: 500\nrows: 10\n",
       "cols field missing"},
      {"proj: 1\nzone: 1\nnorth: 4000\nsouth: 3000\neast: 600\nwest: 500\nrows: 10x\ncols: 5\n",
       "invalid value"},
      {"proj: 1\nzone: 1\nnorth: 4000\nsouth: 3000\neast: 600\nwest: 500\nrows: 0\ncols: 5\n",
       "invalid value"},
      {"proj: 1x\nzone: 1\n", "invalid projection field"},
      // Edges and resolutions that are not finite numbers.
      {"proj: 1\nzone: 1\nnorth: nan\nsouth: 3000\neast: 600\nwest: 500\nrows: 10\ncols: 5\n",
       "invalid value"},
      {"proj: 1\nzone: 1\nnorth: 4000\nsouth: -inf\neast: 600\nwest: 500\nrows: 10\ncols: 5\n",
       "invalid value"},
      {"proj: 3\nzone: 0\nnorth: 40N\nsouth: 30N\neast: inf\nwest: 5E\nrows: 10\ncols: 5\n",
       "invalid value"},
      {"proj: 1\nzone: 1\nnorth: 4000\nsouth: 3000\neast: 600\nwest: 500\ne-w resol: inf\n"
       "n-s resol: 1e999\n",
       "invalid value"},
  };
  for (const auto& [text, refusal] : refused) {
    const auto refused_parse = grsParseCellHeader(text);
    EXPECT_FALSE(refused_parse.header) << text;
    EXPECT_EQ(refused_parse.refusal, refusal) << text;
  }
}

/// A database under "db" with location "loc" and the mapsets given.
void write_element(std::string_view mapset, std::string_view element, std::string_view name,
                   std::string_view text) {
  const auto directory = "db/loc/" + std::string(mapset) + "/" + std::string(element);
  // The name may hold a folder of its own, as "elev/range" does, so the parent of the full path is
  // created and not just the element's folder.
  std::filesystem::create_directories(
      std::filesystem::path(directory + "/" + std::string(name)).parent_path());
  test::write_file(directory + "/" + std::string(name), text);
}

TEST(GrassHeaders, FollowsOneReclassStepAndPlacesTheLayer) {
  const test::TempWorkspace workspace;
  write_element("PERMANENT", "cellhd", "elev", planar_header);
  write_element("PERMANENT", "cell", "elev", "");
  // "classes" leads to a real header in another mapset and gives its table from category 3 on.
  write_element("user", "cellhd", "classes", "reclass\nname: elev\nmapset: PERMANENT\n#3\n1\n2\n");
  // This one leads to "classes", itself a reclass. One step is followed, so the second is an
  // error.
  write_element("user", "cellhd", "twice", "reclass\nmapset: user\nname: classes\n");
  write_element("user", "cellhd", "escape", "reclass\nname: ../x\nmapset: user\n");
  // Without a "#" line the numbers begin at once, and the first category is 0.
  write_element("user", "cellhd", "plain", "reclass\nname: elev\nmapset: PERMANENT\n1\n7\n");

  // The placement is that of "elev". The world line names the centre of the upper left cell: 500 +
  // 20 / 2 = 510 and 4000 - 100 / 2 = 3950.
  const auto outcome = test::run_program({"rasterinfo", "4", "db/loc/user/cell/classes"});
  EXPECT_EQ(outcome.out,
            "size 1 10 5\nbands 1 1\nworld 1 20 0 0 -100 510 3950\nextent 500 3000 600 4000\n"
            "depth 1 8\ncompression 0\ncolormap 0\nstatistics 0\n")
      << outcome;
  // The last path lacks the cell folder between mapset and name, so it is refused for its form
  // before a header is looked for.
  const std::pair<const char*, const char*> failures[] = {
      {"db/loc/user/cell/twice", "cell header for [twice] in mapset [user] illegal reclass"},
      {"db/loc/user/cell/escape", "cell header for [escape] in mapset [user] invalid reclass"},
      {"db/loc/user/cell/absent", "cell header for [absent] in mapset [user] missing"},
      {"db/loc/user/classes", "Invalid format for GRASS name"},
  };
  for (const auto& [path, message] : failures) {
    const auto failed = test::run_program({"rasterinfo", "4", path});
    EXPECT_EQ(failed.out.substr(0, 8), "size -1\n") << failed;
    EXPECT_NE(failed.err.find(message), std::string::npos) << failed;
    EXPECT_NE(failed.err.find("Unable to read Grass header"), std::string::npos) << failed;
  }

  // The direct calls below take a name and a mapset, so they need the base that the program worked
  // out from its path.
  ASSERT_EQ(grsSetBase("db/loc"), Status::ok);
  const auto reclass = grsReadReclass("classes", "user");
  EXPECT_EQ(reclass.result, 1);
  EXPECT_EQ(reclass.reclass.name, "elev");
  // Two entries from category 3 on make the range 3 to 4.
  EXPECT_EQ(reclass.reclass.min, 3);
  EXPECT_EQ(reclass.reclass.max, 4);
  EXPECT_EQ(reclass.reclass.table, (std::vector<std::int32_t>{1, 2}));
  const auto plain = grsReadReclass("plain", "user");
  EXPECT_EQ(plain.reclass.min, 0);
  EXPECT_EQ(plain.reclass.table, (std::vector<std::int32_t>{1, 7}));
  // 0 is an ordinary header, 1 a reclass and -1 a reclass that cannot be used.
  EXPECT_EQ(grsReadReclass("elev", "PERMANENT").result, 0);
  EXPECT_EQ(grsReadReclass("escape", "user").result, -1);
  EXPECT_EQ(grsReadReclass("escape", "user").reclass.type, ReclassType::unusable);
  EXPECT_EQ(grsSetBase(std::string(256, 'a')), Status::failed);
}

TEST(GrassHeaders, AReclassLineNamedTwiceLeavesTheCallersOtherValue) {
  const test::TempWorkspace workspace;
  write_element("PERMANENT", "cellhd", "rc", planar_header);
  write_element("user", "cellhd", "elev", planar_header);
  // The later name wins and no mapset is given, so the caller's mapset stays: the header read is
  // "elev" in "user".
  write_element("user", "cellhd", "names", "reclass\nname: other\nname: elev\n");
  // Here the name is the one left out. The later mapset wins and the caller's name stays, which
  // leads to "rc" in PERMANENT.
  write_element("user", "cellhd", "rc", "reclass\nmapset: user\nmapset: PERMANENT\n");
  ASSERT_EQ(grsSetBase("db/loc"), Status::ok);
  for (const auto& [name, mapset] : {std::pair{"names", "user"}, std::pair{"rc", "user"}}) {
    const auto header = grsReadCellHeader(name, mapset);
    ASSERT_TRUE(header) << name;
    EXPECT_EQ(header->rows, 10) << name;
  }
  EXPECT_EQ(grsReadReclass("names", "user").reclass.type, ReclassType::unusable)
      << "the reclass record itself starts empty and must have both";
}

TEST(GrassHeaders, ReadsRanges) {
  const test::TempWorkspace workspace;
  // The numbers are sorted by sign, not by position. -5 is the one negative and fills both
  // negative ends, 10 and 3 give 3 to 10 though written in falling order, and 0 counts on neither
  // side.
  write_element("PERMANENT", "cell_misc", "elev/range", "-5 0 10 3\n");
  write_element("PERMANENT", "cell_misc", "bad/range", "none\n");
  ASSERT_EQ(grsSetBase("db/loc"), Status::ok);
  const auto range = grsReadRange("elev", "PERMANENT");
  EXPECT_EQ(range.result, 1);
  EXPECT_EQ(range.range.negative_min, -5);
  EXPECT_EQ(range.range.negative_max, -5);
  EXPECT_EQ(range.range.positive_min, 3);
  EXPECT_EQ(range.range.positive_max, 10);
  // -1 is a range file without usable numbers, 0 no file at all.
  EXPECT_EQ(grsReadRange("bad", "PERMANENT").result, -1);
  EXPECT_EQ(grsReadRange("absent", "PERMANENT").result, 0);
}

TEST(GrassHeaders, FormatsDegreesAndWritesHeadersThatReadBack) {
  // Parts that are zero at the end are dropped, so 45.5 has no seconds, and 0 has no letter, in
  // the form the scanner takes back.
  EXPECT_EQ(grsFormatLat(-45.5), "45:30S");
  EXPECT_EQ(grsFormatLat(0), "0");
  EXPECT_EQ(grsFormatLat(45 + 30 / 60.0 + 15.5 / 3600), "45:30:15.5N");
  // 190 - 360 = -170, written with the letter for west.
  EXPECT_EQ(grsFormatLon(190), "170W");
  // A finite longitude must give some text however large it is; what it says is not checked.
  EXPECT_EQ(grsFormatLon(-1e300).has_value(), true);
  EXPECT_FALSE(grsFormatLon(INFINITY));
  EXPECT_EQ(grsFormatRes(0.5), "0:30");
  EXPECT_EQ(grsFormatRes(1.0 / 3600 * 5.25), "0:00:05.25");

  const test::TempWorkspace workspace;
  std::filesystem::create_directories("db/loc/PERMANENT/cellhd");
  ASSERT_EQ(grsSetBase("db/loc"), Status::ok);
  // The box runs west, south, east, north. The counts follow from it and the cell: 100.5 / 20.1 =
  // 5 columns and 1000 / 100 = 10 rows.
  ASSERT_EQ(
      grsWriteCellHeader("elev", "PERMANENT", 1, 13, {500, 3000, 600.5, 4000}, 20.1, 100, 0, 1),
      Status::ok);
  EXPECT_EQ(test::read_file("db/loc/PERMANENT/cellhd/elev"),
            "proj:       1\nzone:       13\nnorth:      4000\nsouth:      3000\n"
            "east:       600.5\nwest:       500\ncols:       5\nrows:       10\n"
            "e-w resol:  20.1\nn-s resol:  100\nformat:     0\ncompressed: 1\n");
  // Half degrees have to survive the text form for the edges to compare equal. 91 / 0.5 gives 182
  // rows and 20 / 0.5 gives 40 columns.
  ASSERT_EQ(grsWriteCellHeader("world", "PERMANENT", 3, 0, {-10, -45.5, 10, 45.5}, 0.5, 0.5, 0, 0),
            Status::ok);
  const auto header = grsReadCellHeader("world", "PERMANENT");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->north, 45.5);
  EXPECT_EQ(header->west, -10);
  EXPECT_EQ(header->rows, 182);
  EXPECT_EQ(header->cols, 40);
}

}  // namespace
}  // namespace zor::raster
