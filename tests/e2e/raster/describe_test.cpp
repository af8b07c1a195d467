#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/fixtures/header_bytes.h"

namespace zor::test {
namespace {

std::string picture(int bands) {
  std::string pnm = (bands == 3 ? "P6" : "P5") + std::string("\n300 200\n255\n");
  for (int pixel = 0; pixel < 300 * 200; ++pixel) {
    const int colour[] = {pixel % 256, pixel / 256 % 256, pixel % 7};
    for (int band = 0; band < bands; ++band)
      pnm += char(colour[band]);
  }
  return pnm;
}

std::string run(std::vector<std::string> command) {
  const Outcome outcome = run_program(std::move(command));
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

Outcome run_macro(std::string_view macro) {
  write_file("m.ksl", macro);
  return zorexec({"run", "m"});
}

constexpr std::string_view variables =
    "&type %IMG$FORMAT% %IMG$NCOLS% %IMG$NROWS% %IMG$NBANDS% %IMG$DEPTH% %IMG$TYPE% "
    "%IMG$COMPRESSED% %IMG$ROTATED% %IMG$XMIN% %IMG$YMAX% %IMG$DX% %IMG$ZMIN%\n";

TEST(DescribeImage, GivesTheImageVariables) {
  const TempWorkspace workspace;
  write_file("pic.ppm", picture(3));
  write_file("pic.pgm", picture(1));
  write_file("pic.tif", run({"pnmtotiff", "-truecolor", "pic.ppm"}));
  write_file("lzw.tif", run({"pnmtotiff", "-truecolor", "-lzw", "pic.ppm"}));
  write_file("grey.jpg", run({"cjpeg", "-grayscale", "pic.pgm"}));
  // Few colours, so that the bitmap keeps a palette of 8 bits.
  std::string few = "P5\n30 20\n255\n";
  for (int pixel = 0; pixel < 600; ++pixel)
    few += char(pixel % 5 * 40);
  write_file("few.pgm", few);
  write_file("few.bmp", run({"ppmtobmp", "-bpp", "8", "few.pgm"}));

  std::string macro = "&describe pic.tif\n" + std::string(variables);
  macro += "&describe lzw.tif\n&type %IMG$COMPRESSED%\n";
  macro += "&describe few.bmp\n&type %IMG$TYPE%\n";
  macro += "&describe grey.jpg\n&type %IMG$TYPE%\n";
  macro += "&describe pic\n&type %IMG$FORMAT% %IMG$NCOLS%\n";
  const Outcome first = run_macro(macro);
  ASSERT_EQ(first.status, 0) << first;
  EXPECT_EQ(first.out,
            "TIFF 300 200 3 8 MULTIBAND .FALSE. .FALSE. -0.5 199.5 1 -9999\n"
            ".TRUE.\nPSEUDOCOLOR\nGRAYSCALE\nTIFF 300\n")
      << first;

  write_file("pic.tfw", "10\n0\n0\n-10\n1000\n2000\n");
  const Outcome placed = run_macro("&describe pic.tif\n&type %IMG$XMIN% %IMG$DX%\n");
  EXPECT_EQ(placed.out, "995 10\n") << placed;
}

TEST(DescribeImage, TheDescribeVerbPrintsTheReportOfAnImage) {
  const TempWorkspace workspace;
  write_file("pic.ppm", picture(3));
  write_file("pic.tif", run({"pnmtotiff", "-truecolor", "pic.ppm"}));
  for (const char* name : {"pic.tif", "pic"}) {
    const Outcome described = zorexec({"describe", name});
    EXPECT_EQ(described.status, 0) << described;
    EXPECT_THAT(described.out, testing::HasSubstr(fmt::format("Description of Image {}\n", name)));
    EXPECT_THAT(described.out,
                testing::HasSubstr("Image Format :              TIFF            Image Depth = "));
    EXPECT_THAT(described.out, testing::HasSubstr("Number of Columns =             300"));
    EXPECT_THAT(described.out, testing::HasSubstr("Number of Rows =                200"));
    EXPECT_THAT(described.err, testing::Not(testing::HasSubstr("not found"))) << described;
  }
  const Outcome missing = zorexec({"describe", "nothing"});
  EXPECT_EQ(missing.status, 1) << missing;
  EXPECT_THAT(missing.err, testing::HasSubstr("Coverage nothing not found"));
}

// A bitmap stored from the top down has a negated height; one of 16 or 32 bits a pixel holds its
// colours in its pixels, with no palette.
TEST(DescribeImage, ABitmapFromTheTopDownOrOfColoursInItsPixelsIsDescribedAsItIs) {
  const TempWorkspace workspace;
  const std::string few = "P5\n3 2\n255\n" + std::string("\0\x40\x80\xc0\xff\x20", 6);
  write_file("few.pgm", few);
  std::string bottom_up = run({"ppmtobmp", "-bpp", "8", "few.pgm"});
  const std::size_t pixels = bottom_up.size() - 8;
  std::string top_down =
      bottom_up.substr(0, pixels) + bottom_up.substr(pixels + 4) + bottom_up.substr(pixels, 4);
  top_down.replace(22, 4, std::string("\xfe\xff\xff\xff", 4));
  write_file("down.bmp", top_down);
  ASSERT_EQ(run({"bmptopnm", "down.bmp"}), few);
  write_file("deep16.bmp", bmp_header_bytes(40, 3, 2, 16) + std::string(16, '\x11'));
  write_file("deep32.bmp", bmp_header_bytes(40, 3, 2, 32) + std::string(24, '\x11'));
  const Outcome described = run_macro(
      "&describe down.bmp\n&type %IMG$NCOLS% %IMG$NROWS% %IMG$TYPE%\n"
      "&describe deep16.bmp\n&type %IMG$DEPTH% %IMG$NBANDS% %IMG$TYPE% %IMG$COLORMAP%\n"
      "&describe deep32.bmp\n&type %IMG$DEPTH% %IMG$TYPE%\n");
  EXPECT_EQ(described.status, 0) << described;
  EXPECT_EQ(described.out, "3 2 PSEUDOCOLOR\n16 1 TRUECOLOR .FALSE.\n32 TRUECOLOR\n") << described;
}

TEST(DescribeImage, ANameThatIsNoDatasetIsSaidAndTheMacroGoesOn) {
  const TempWorkspace workspace;
  write_file("pic.ppm", picture(1));
  write_file("pic.tif", run({"pnmtotiff", "pic.ppm"}));
  const Outcome run = run_macro("&describe pic.tif\n&describe nothing\n&type %IMG$NCOLS% after\n");
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out, "300 after\n");
  EXPECT_THAT(run.err, testing::HasSubstr("KSL WARNING - Unable to describe dataset nothing"));
}

// A header refused for its damage says so once, though the description asks it for its world,
// its size and its bands; so does a damaged file beside the image.
TEST(DescribeImage, ADamagedHeaderIsRefusedInOneMessage) {
  const TempWorkspace workspace;
  struct Case {
    std::string name, bytes, companion, refusal;
    std::string companion_name = "bad.hdr";
  };
  const std::vector<Case> cases{
      {"bad.lan", erdas_header_bytes(-1, 2, 2) + "abcd", "",
       "Invalid image size in Erdas header of "},
      {"bad.bil", "abcd", "NROWS -1\nNCOLS 2\n", " gives no usable image size"},
      {"bad.bil", "abcd", "NROWS 9\nNCOLS 9\n", " is shorter than its header says"},
      // Images of no rows or no columns, and a Sun raster of a depth that no image has.
      {"bad.rlc", std::string("\0\0\0\x0a", 4) + "abcd", "",
       "Invalid image size in Impell header of "},
      {"bad.ras", sun_header_bytes(0, 2, 8) + "abcd", "", "Invalid image size in Sun header of "},
      {"bad.ras", sun_header_bytes(4, 0, 8) + "abcd", "", "Invalid image size in Sun header of "},
      {"bad.ras", sun_header_bytes(4, 2, 0xFFFFFFFF) + std::string(8, 'a'), "",
       "Invalid depth in Sun header of "},
      // 65535 rows of at least 2 bytes each, and 2 rows of 4 bytes, in 4 bytes.
      {"bad.rlc", std::string("\xff\xff\0\x0a", 4) + "abcd", "",
       "bad.rlc is shorter than its header says"},
      {"bad.ras", sun_header_bytes(4, 2, 8) + "abcd", "",
       "bad.ras is shorter than its header says"},
      // Statistics records of 1152 bytes, the first band's cut short.
      {"bad.lan", erdas_header_bytes(1, 2, 2) + "abcd", "TRAIL74\x01" + std::string(600, '\0'),
       "bad.sta is cut inside a record", "bad.sta"},
  };
  for (const Case& c : cases) {
    write_file(c.name, c.bytes);
    if (!c.companion.empty()) write_file(c.companion_name, c.companion);
    const Outcome described = zorexec({"describe", c.name});
    EXPECT_EQ(described.status, 1) << described;
    std::size_t count = 0;
    for (auto at = described.err.find(c.refusal); at != std::string::npos;
         at = described.err.find(c.refusal, at + 1))
      ++count;
    EXPECT_EQ(count, 1) << described;
    std::filesystem::remove(c.name);
    std::filesystem::remove(c.companion_name);
  }
}

// A colour table of the old format gives a colour to each category from its first on, and every
// category lies within 32 bits: one that reaches past them on either side, or that cannot be read
// at all, is named and the describe fails.
TEST(DescribeImage, AGrassColourTableThatCannotBeReadIsNamed) {
  const TempWorkspace workspace;
  write_file("db/loc/m/cellhd/c",
             "proj: 0\nzone: 0\nnorth: 4\nsouth: 0\neast: 4\nwest: 0\nrows: 4\ncols: 4\n"
             "format: 0\ncompressed: 0\n");
  write_file("db/loc/m/cell/c", std::string(16, '\0'));
  for (const char* table :
       {"#-2190019019\n0\n2", "#-2147483649\n0\n2\n", "#2147483647\n0\n2\n3\n", "#x\n0\n"}) {
    SCOPED_TRACE(table);
    write_file("db/loc/m/colr/c", table);
    const Outcome described = zorexec({"describe", "db/loc:m:c"});
    EXPECT_EQ(described.status, 1) << described;
    EXPECT_THAT(described.err, testing::HasSubstr("db/loc/m/colr/c cannot be read")) << described;
  }
  // The first and the last category that 32 bits hold are categories like any other.
  for (const char* table : {"#-2147483648\n0\n2\n", "#2147483646\n0\n2\n3\n"}) {
    SCOPED_TRACE(table);
    write_file("db/loc/m/colr/c", table);
    const Outcome described = zorexec({"describe", "db/loc:m:c"});
    EXPECT_EQ(described.status, 0) << described;
    EXPECT_THAT(described.out, testing::HasSubstr("Image Colormap :            TRUE")) << described;
  }
}

// A lattice of 4 x 3 nodes from (1000.25, 2000.5), 2.5 apart across and 1.25 up: its cells,
// centred on the nodes, reach from 999 to 1009 across and from 1999.875 to 2003.625 up. An SVF
// image is shown and sized by the raster library but is no image to the workspace.
TEST(DescribeImage, ALatticeIsDescribedLikeAnyImageAndAnSvfImageIsNone) {
  const TempWorkspace workspace;
  write_file("s.lat", lattice_header_bytes(4, 3, {1000.25, 2000.5, 2.5, 1.25, 0, 10}) +
                          std::string(4 * 12, '\0'));
  write_file("t.svf", svf_record({1, 2}) + svf_record({7, 9}));
  const Outcome described = zorexec({"describe", "s.lat"});
  EXPECT_EQ(described.status, 0) << described;
  // The report's columns, each run of blanks as one.
  std::string report;
  for (const char c : described.out) {
    if (c != ' ' || !report.ends_with(' ')) report += c;
  }
  for (const char* line :
       {"Image Format : LATTICE Image Depth = 32", "Image Bands = 1", "Number of Columns = 4",
        "Number of Rows = 3", "Pixel Size DX = 2.500", "Pixel Size DY = 1.250", "Xmin = 999.000",
        "Ymin = 1999.875", "Xmax = 1009.000", "Ymax = 2003.625"})
    EXPECT_THAT(report, testing::HasSubstr(line)) << described;

  const Outcome run = run_macro(
      "&describe s.lat\n&type %IMG$FORMAT% %IMG$NCOLS% %IMG$NROWS% %IMG$NBANDS% %IMG$XMIN% "
      "%IMG$YMIN% %IMG$XMAX% %IMG$YMAX% %IMG$DX%\n&type [exists t.svf -image]\n");
  EXPECT_EQ(run.status, 0) << run;
  EXPECT_EQ(run.out, "LATTICE 4 3 1 999 1999.875 1009 2003.625 2.5\n.FALSE.\n") << run;
  const Outcome svf = zorexec({"describe", "t.svf"});
  EXPECT_EQ(svf.status, 1) << svf;
}

}  // namespace
}  // namespace zor::test
