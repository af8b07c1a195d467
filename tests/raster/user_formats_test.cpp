/*
 * Drives the raster format drivers through the calls they share: a driver is looked up by code or
 * by index, opens a file and fills in an image description, hands out rows and is closed. Scripts
 * make the input files in a temporary workspace from a short list of fields. Reads and closes name
 * no file, so a driver keeps its open image between calls, and each successful open here is closed
 * before the next.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "platform/vkbase/messages.h"
#include "raster/user_formats/drivers.h"

namespace zor::raster {
namespace {

// The fields arrive without their braces and go into spec.json, so a later call in the same test
// replaces the earlier spec.
void make_nitf(const std::string& spec) {
  test::write_file("spec.json", "{" + spec + "}");
  const auto outcome = test::run_program(
      {"python3", test::source_path("tests/raster/fixtures/make_nitf.py").string(), "spec.json"});
  ASSERT_EQ(outcome.status, 0) << outcome;
}

TEST(UserFormats, TellsTheFormatsApartByTheirFirstImage) {
  const test::TempWorkspace workspace;
  const auto outcome =
      test::run_program({"python3", test::source_path("tests/raster/fixtures/make_rpf.py").string(),
                         "frame.cib", "cib"});
  ASSERT_EQ(outcome.status, 0) << outcome;
  make_nitf(R"("out": "plain.ntf")");
  std::string name;
  EXPECT_FALSE(imgUdfByCode(1002)->identify("frame.cib", name));
  EXPECT_FALSE(imgUdfByCode(1000)->identify("plain.ntf", name));
  // The name given may lack its extension; identify then gives back the name of the file it found.
  EXPECT_TRUE(imgUdfByCode(1002)->identify("plain", name));
  EXPECT_EQ(name, "plain.ntf");
  EXPECT_EQ(imgUdfByIndex(3), nullptr);

  // A CIB frame is one grey band, placed at its coverage's north-west corner by its intervals.
  UdfImageInfo info;
  const auto& cib = *imgUdfByCode(1000);
  ASSERT_EQ(cib.open("frame.cib", 0, 0, 0, 0, info), Status::ok);
  EXPECT_EQ(info.bands, 1);
  EXPECT_EQ(info.rows, 1536);
  EXPECT_EQ(info.upper_left_x, -120);
  EXPECT_EQ(info.upper_left_y, 45);
  EXPECT_EQ(info.cell_width, 0.002);
  EXPECT_EQ(info.cell_height, 0.001);
  std::vector<std::uint8_t> plane(1536);
  EXPECT_EQ(cib.read_row(0, plane), Status::ok);
  EXPECT_EQ(cib.close(), Status::ok);
  EXPECT_EQ(imgUdfByIndex(1)->name, "CADRG");
}

TEST(UserFormats, DescribesAndReadsNitfImages) {
  const test::TempWorkspace workspace;
  UdfImageInfo info;
  const auto& nitf = *imgUdfByCode(1002);
  make_nitf(R"("out": "deep.ntf", "cols": 3, "rows": 2, "nbpp": 16, "abpp": 16,
               "pattern": "[65535, 256, 511][c]")");
  ASSERT_EQ(nitf.open("deep.ntf", 0, 0, 0, 0, info), Status::ok);
  EXPECT_EQ(info.bits, 16);
  EXPECT_EQ(info.upper_left_x, 0);
  EXPECT_EQ(info.cell_width, 1);
  std::vector<std::uint8_t> row(6);
  ASSERT_EQ(nitf.read_row(1, row), Status::ok);
  std::array<std::uint16_t, 3> samples{};
  // Samples lie in the row in the machine's own byte order, two bytes each, so they can be copied
  // straight into 16-bit values. Swapped bytes would show: 256 would read as 1.
  std::memcpy(samples.data(), row.data(), 6);
  EXPECT_EQ(samples, (std::array<std::uint16_t, 3>{65535, 256, 511}));
  EXPECT_EQ(nitf.close(), Status::ok);

  make_nitf(R"("out": "eleven.ntf", "cols": 2, "rows": 1, "nbpp": 16, "abpp": 11,
               "pattern": "2047")");
  ASSERT_EQ(nitf.open("eleven.ntf", 0, 0, 0, 0, info), Status::ok);
  ASSERT_EQ(nitf.read_row(0, row), Status::ok);
  std::memcpy(samples.data(), row.data(), 4);
  EXPECT_EQ(samples[0], 2047 << 5);  // the 11 actual bits at the top of 16
  EXPECT_EQ(nitf.close(), Status::ok);

  make_nitf(R"("out": "lut.ntf", "irep": "RGB/LUT", "lut": [[1, 2], [3, 4], [5, 6]],
               "pattern": "1")");
  ASSERT_EQ(nitf.open("lut.ntf", 0, 0, 0, 0, info), Status::ok);
  // The three lists of the colour table count as the bands, not the single stored index.
  EXPECT_EQ(info.bands, 3);
  EXPECT_EQ(nitf.close(), Status::ok);
}

// A geographic image whose corners are one point (the blanks of an IGEOLO never filled in) places
// cells of no size: it is refused by name, and the file is let go.
TEST(UserFormats, AGeographicImageWhoseCornersSpanNoCellsIsRefused) {
  const test::TempWorkspace workspace;
  make_nitf(R"("out": "point.ntf", "cols": 2, "rows": 2, "icords": "G")");
  const auto& nitf = *imgUdfByCode(1002);
  UdfImageInfo info;
  const MessageCapture messages;
  EXPECT_EQ(nitf.open("point.ntf", 0, 0, 0, 0, info), Status::failed);
  EXPECT_EQ(messages.texts(),
            std::vector<std::string>{"The corners of NITF image point.ntf span no cells\n"});
  make_nitf(R"("out": "point.ntf", "cols": 2, "rows": 2)");
  ASSERT_EQ(nitf.open("point.ntf", 0, 0, 0, 0, info), Status::ok);
  EXPECT_EQ(nitf.close(), Status::ok);
}

TEST(UserFormats, ClosingATwelveBitImageFailsButReleasesIt) {
  const test::TempWorkspace workspace;
  make_nitf(R"("out": "twelve.ntf", "cols": 4, "rows": 2, "nbpp": 12, "abpp": 12,
               "pattern": "4095")");
  const auto& nitf = *imgUdfByCode(1002);
  UdfImageInfo info;
  ASSERT_EQ(nitf.open("twelve.ntf", 0, 0, 0, 0, info), Status::ok);
  std::vector<std::uint8_t> row(8);
  ASSERT_EQ(nitf.read_row(1, row), Status::ok);
  std::uint16_t sample = 0;
  std::memcpy(&sample, row.data(), 2);
  // The twelve bits sit at the top of a 16-bit sample, 4095 * 16 = 65520, so 4 columns need an
  // 8-byte row.
  EXPECT_EQ(sample, 4095 << 4);
  // Close reports failure although the open and the read went well, so a failed status does not
  // mean that the image is still held.
  EXPECT_EQ(nitf.close(), Status::failed);
  // The file was let go: it can be replaced and opened again.
  std::filesystem::remove("twelve.ntf");
  make_nitf(R"("out": "twelve.ntf", "cols": 2, "rows": 2)");
  ASSERT_EQ(nitf.open("twelve.ntf", 0, 0, 0, 0, info), Status::ok);
  EXPECT_EQ(info.columns, 2);
  EXPECT_EQ(nitf.close(), Status::ok);
}

TEST(UserFormats, PlacesGeographicImagesByTheirCorners) {
  // 45:30:00N 120:15:00W to 44:30:00N 119:15:00W over 100 rows and 200 columns.
  const std::string igeolo =
      "453000N1201500W" + std::string(15, '0') + "443000N1191500W" + std::string(15, '0');
  // The first and third corners shape the result; the other two are 15 zeros each. From -120.25 to
  // -119.25 is one degree over 200 columns, and from 45.5 down to 44.5 one degree over 100 rows.
  const auto placement = nitf_geographic_placement(igeolo, 100, 200);
  EXPECT_DOUBLE_EQ(placement.upper_left_x, -120.25);
  EXPECT_DOUBLE_EQ(placement.upper_left_y, 45.5);
  EXPECT_DOUBLE_EQ(placement.cell_width, 1.0 / 200);
  EXPECT_DOUBLE_EQ(placement.cell_height, 1.0 / 100);
  // Near the north pole: metres from the pole, x = sin(lon) d, y = -cos(lon) d.
  const std::string polar =
      "850000N0000000E" + std::string(15, '0') + "840000N0900000E" + std::string(15, '0');
  // With d the metres in a degree, the first corner lies at (0, -5 d) and the third, 6 degrees
  // from the pole on 90 east, at (6 d, 0). Height is upper y less lower y, so it is negative here
  // and positive for the image above.
  const auto pole = nitf_geographic_placement(polar, 10, 10);
  constexpr double metres = 111217.77777777778;
  EXPECT_NEAR(pole.upper_left_x, 0, 1e-6);
  EXPECT_NEAR(pole.upper_left_y, -5 * metres, 1e-6);
  EXPECT_NEAR(pole.cell_width, 6 * metres / 10, 1e-3);
  EXPECT_NEAR(pole.cell_height, -5 * metres / 10, 1e-3);
}

TEST(UserFormats, DecompressesAMultiBlockJpegImageOnceAndLeavesNothing) {
  const test::TempWorkspace workspace;
  std::string ppm = "P6\n16 16\n255\n";
  for (int pixel = 0; pixel < 256 * 3; ++pixel)
    ppm += char(pixel % 251);
  test::write_file("block.ppm", ppm);
  const auto stream = test::run_program({"cjpeg", "block.ppm"}).out;
  // One 16 x 16 stream is written four times end to end, which gives the 2 by 2 blocks of a 32 x
  // 32 image.
  test::write_file("blocks.jpg", stream + stream + stream + stream);
  make_nitf(R"("out": "pic.ntf", "rows": 32, "cols": 32, "bands": 3, "nbpr": 2, "nbpc": 2,
               "ic": "C3", "comrat": "00.0", "irep": "YCbCr601", "mode": "P",
               "data_file": "blocks.jpg")");
  std::filesystem::create_directory("tmp");
  const auto tmp = std::filesystem::absolute("tmp").string();
  // Copied before setenv runs, because the text that getenv returns belongs to the environment and
  // can change with it.
  const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);
  const auto& nitf = *imgUdfByCode(1002);
  UdfImageInfo info;
  std::vector<std::filesystem::file_time_type> made;
  for (int open = 0; open < 2; ++open) {
    ASSERT_EQ(nitf.open("pic.ntf", 0, 0, 0, 0, info), Status::ok);
    std::vector<std::uint8_t> row(96);
    EXPECT_EQ(nitf.read_row(20, row), Status::ok);
    EXPECT_EQ(nitf.close(), Status::ok);
    for (const auto& entry : std::filesystem::recursive_directory_iterator("tmp")) {
      if (entry.is_regular_file()) made.push_back(entry.last_write_time());
    }
  }
  previous.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", previous.c_str(), 1);
  // One file kept after each close gives two entries, and equal times show that the second open
  // did not write it again.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], made[1]);

  std::filesystem::create_directory("run");
  // A process of its own gets TMPDIR through env. Once it has ended no file may remain, while the
  // loop above found one still kept within this running process.
  const auto outcome =
      test::run_program({"env", "TMPDIR=" + std::filesystem::absolute("run").string(),
                         (test::program_directory() / "rasterinfo").string(), "1002", "pic.ntf"});
  // Pixel centres lie on whole numbers, so 32 columns reach from -0.5 to 31.5 and the rows,
  // stepping by -1, from 0.5 down to -31.5.
  EXPECT_EQ(outcome.out,
            "size 0 32 32\nbands 0 3\nworld 1 1 0 0 -1 0 0\nextent -0.5 -31.5 31.5 0.5\n"
            "depth 1 8\ncompression -1\ncolormap -1\nstatistics 0\n")
      << outcome;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("run"))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

}  // namespace
}  // namespace zor::raster
