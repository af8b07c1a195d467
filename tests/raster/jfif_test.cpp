/*
 * Checks the JFIF reader and writer against cjpeg and djpeg, whose decoded samples serve as the
 * expected values. Pictures are computed as binary PNM, turned into JPEG by a tool or by the
 * library, and compared after decoding. The tools interleave the bands within each pixel while the
 * library's rows hold one band after another, so the index arithmetic converts between the two
 * layouts. Row calls name no file: they work on what jfifOpen or jfifWriteOpen set up, and so
 * belong between an open and its close.
 */
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/jfif/jfif_images.h"

namespace zor::raster {
namespace {

// Each band climbs at its own rate from its own start, so swapped bands or shifted columns show
// up: pixel 100 of band 1 is (100 * 4 + 80) % 256 = 224.
std::string picture(int columns, int rows, int bands) {
  std::string pnm = (bands == 3 ? "P6\n" : "P5\n") + std::to_string(columns) + " " +
                    std::to_string(rows) + "\n255\n";
  for (int pixel = 0; pixel < columns * rows; ++pixel) {
    for (int band = 0; band < bands; ++band)
      pnm += char((pixel * (band + 3) + band * 80) % 256);
  }
  return pnm;
}

std::string run(std::vector<std::string> command) {
  const test::Outcome outcome = test::run_program(std::move(command));
  // A failing tool is recorded but does not stop the test, which goes on with whatever was
  // printed.
  EXPECT_EQ(outcome.status, 0) << outcome;
  return outcome.out;
}

/// The samples of a binary PNM after its three header lines.
std::string samples_of(const std::string& pnm) {
  std::size_t at = 0;
  for (int line = 0; line < 3; ++line)
    at = pnm.find('\n', at) + 1;
  return pnm.substr(at);
}

TEST(Jfif, ReadsHeadersAndRowsAsTheDecoderToolGivesThem) {
  const test::TempWorkspace workspace;
  for (const int bands : {3, 1}) {
    test::write_file("pic.pnm", picture(300, 200, bands));
    test::write_file("pic.jpg", run({"cjpeg", "pic.pnm"}));
    const std::string expected = samples_of(run({"djpeg", "pic.jpg"}));
    auto file = File::open("pic.jpg", File::Mode::read);
    const auto header = jfifReadHeader(*file);
    ASSERT_TRUE(header) << bands;
    EXPECT_EQ(std::tie(header->width, header->height, header->components, header->bits),
              std::tuple(300, 200, bands, 8));
    // Band 0 asks for all bands at once; a number from 1 up picks a single band.
    ASSERT_TRUE(jfifOpen(*file, 0));
    // Room for three bands of 300 samples; the grey picture fills only the first 300.
    std::vector<std::uint8_t> row(900);
    for (int r = 0; r < 200; ++r) {
      ASSERT_EQ(jfifReadRows(row, r, 0, 300), Status::ok) << r;
      for (int column = 0; column < 300; ++column) {
        for (int band = 0; band < bands; ++band) {
          // For row 1, column 2, band 1 this compares row[302] with expected[907].
          ASSERT_EQ(row[band * 300 + column],
                    std::uint8_t(expected[(r * 300 + column) * bands + band]))
              << r << " " << column;
        }
      }
    }
    EXPECT_EQ(jfifClose(), Status::ok);
  }
}

TEST(Jfif, ReadsRowsForwardOnlyAndWithinTheWidth) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(300, 200, 3));
  test::write_file("pic.jpg", run({"cjpeg", "pic.ppm"}));
  const std::string expected = samples_of(run({"djpeg", "pic.jpg"}));
  auto file = File::open("pic.jpg", File::Mode::read);
  ASSERT_TRUE(jfifOpen(*file, 2));
  std::vector<std::uint8_t> row(300);
  ASSERT_EQ(jfifReadRows(row, 3, 0, 300), Status::ok);
  // Row 4 is skipped, which is allowed; going back is not. The ten columns from 290 land at the
  // start of the buffer.
  ASSERT_EQ(jfifReadRows(row, 5, 290, 10), Status::ok);
  EXPECT_EQ(row[0], std::uint8_t(expected[(5 * 300 + 290) * 3 + 1]));
  EXPECT_EQ(jfifReadRows(row, 3, 0, 10), Status::failed);
  // Columns 290 to 300 would be needed, and the last one is 299.
  EXPECT_EQ(jfifReadRows(row, 6, 290, 11), Status::failed);
  EXPECT_EQ(jfifReadRows(row, 200, 0, 1), Status::failed);
  EXPECT_EQ(jfifClose(), Status::ok);
  // Row 7 is inside the picture and after row 5, but closing has ended the reading.
  EXPECT_EQ(jfifReadRows(row, 7, 0, 1), Status::failed);
}

TEST(Jfif, WritesWhatTheEncoderToolWritesByDefault) {
  const test::TempWorkspace workspace;
  const std::string ppm = picture(32, 16, 3);
  test::write_file("pic.ppm", ppm);
  test::write_file("tool.jpg", run({"cjpeg", "pic.ppm"}));
  const std::string pixels = samples_of(ppm);
  {
    auto file = File::open("ours.jpg", File::Mode::truncate);
    ASSERT_EQ(jfifWriteOpen(*file, {.width = 32, .height = 16, .components = 3}), Status::ok);
    for (int r = 0; r < 16; ++r) {
      std::vector<std::int32_t> planes(96);
      for (int column = 0; column < 32; ++column) {
        for (int band = 0; band < 3; ++band) {
          // The cast keeps samples above 127 positive where char is signed; 224 would otherwise
          // widen to -32.
          planes[band * 32 + column] = std::uint8_t(pixels[(r * 32 + column) * 3 + band]);
        }
      }
      // The steps match the layout of planes: neighbouring columns are 1 apart and bands are 32
      // apart.
      ASSERT_EQ(jfifWriteRow(planes, 1, 32), Status::ok);
    }
    ASSERT_EQ(jfifWriteClose(), Status::ok);
    ASSERT_EQ(file->close(), Status::ok);
  }
  // Decoded pictures are compared, not the files, so differing header bytes would not matter.
  EXPECT_EQ(run({"djpeg", "ours.jpg"}), run({"djpeg", "tool.jpg"}));
}

// Writes an 8 by 4 picture by calling write_row once for each row in order, and returns the file's
// bytes. The inner block lets go of the file before it is read back, and a second call overwrites
// the first one's output.
std::string encoded(const std::function<Status(int)>& write_row) {
  {
    auto file = File::open("out.jpg", File::Mode::truncate);
    EXPECT_EQ(jfifWriteOpen(*file, {.width = 8, .height = 4, .components = 3}), Status::ok);
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(write_row(r), Status::ok);
    EXPECT_EQ(jfifWriteClose(), Status::ok);
    EXPECT_EQ(file->close(), Status::ok);
  }
  return test::read_file("out.jpg");
}

TEST(Jfif, WritesMappedRowsAsTheirColours) {
  const test::TempWorkspace workspace;
  std::array<std::uint8_t, 256> red{}, green{}, blue{};
  for (int i = 0; i < 256; ++i) {
    red[i] = std::uint8_t(i);
    green[i] = std::uint8_t(255 - i);
    blue[i] = std::uint8_t(i / 2);
  }
  // Values run from 256 to 535, all beyond the 256 table entries, so only their low eight bits can
  // serve as the index: 265 stands for entry 9, which is red 9, green 246, blue 4.
  const auto value = [](int r, int column) { return (r * 8 + column) * 9 + 256; };
  const std::string mapped = encoded([&](int r) {
    std::vector<std::int32_t> values(8);
    for (int column = 0; column < 8; ++column)
      values[column] = value(r, column);
    return jfifWriteRowMapped(values, 8, red, green, blue);
  });
  const std::string planes = encoded([&](int r) {
    std::vector<std::int32_t> values(24);
    for (int column = 0; column < 8; ++column) {
      const auto index = std::uint8_t(value(r, column));
      values[column] = red[index];
      values[8 + column] = green[index];
      values[16 + column] = blue[index];
    }
    return jfifWriteRow(values, 1, 8);
  });
  EXPECT_EQ(mapped, planes);
}

TEST(Jfif, FailsOnDamagedStreamsAndGoesOn) {
  const test::TempWorkspace workspace;
  test::write_file("pic.ppm", picture(64, 48, 3));
  const std::string whole = run({"cjpeg", "pic.ppm"});
  std::vector<std::uint8_t> row(3 * 64);
  // Cuts at every length up to 700 bytes, then at every 97th, so the headers are tried byte by
  // byte without decoding the rest as often.
  for (std::size_t size = 0; size < whole.size(); size += (size < 700 ? 1 : 97)) {
    test::write_file("cut.jpg", whole.substr(0, size));
    auto file = File::open("cut.jpg", File::Mode::read);
    if (!jfifOpen(*file, 0)) continue;
    for (int r = 0; r < 48; ++r)
      static_cast<void>(jfifReadRows(row, r, 0, 64));
    static_cast<void>(jfifClose());
  }
  std::string garbled = whole;
  // Spoils every seventh byte near the end but spares the last two, which hold the end marker. The
  // headers stay whole, so opening must still succeed.
  for (std::size_t at = garbled.size() - 300; at < garbled.size() - 2; at += 7)
    garbled[at] = char(0xFF);
  test::write_file("bad.jpg", garbled);
  auto bad = File::open("bad.jpg", File::Mode::read);
  ASSERT_TRUE(jfifOpen(*bad, 0));
  for (int r = 0; r < 48; ++r)
    static_cast<void>(jfifReadRows(row, r, 0, 64));
  static_cast<void>(jfifClose());
  test::write_file("text.jpg", "not a picture");
  auto text = File::open("text.jpg", File::Mode::read);
  EXPECT_FALSE(jfifReadHeader(*text));
  EXPECT_FALSE(jfifOpen(*text, 0));
  // A refused open leaves nothing to read from, even after earlier pictures were opened.
  EXPECT_EQ(jfifReadRows(row, 0, 0, 1), Status::failed);
}

}  // namespace
}  // namespace zor::raster
