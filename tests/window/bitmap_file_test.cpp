// Bitmap files made by an outside writer (ppmtobmp) and read back as that suite's reader
// (bmptopnm) sees them; then the same files cut short or forged.
#include "window/bitmaps/bitmap_file.h"

#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "support/bytes.h"

namespace zor::window {
namespace {

namespace ws = window_system;

/// A 5 x 3 picture of fifteen colours.
std::string picture() {
  std::string ppm = "P3\n5 3\n255\n";
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      ppm += std::to_string(40 * x + 10) + " " + std::to_string(100 * y + 5) + " " +
             std::to_string(250 - 17 * (x + 5 * y)) + "\n";
  return ppm;
}

std::string bmp_of(int bits) {
  const auto run =
      test::run_program({"ppmtobmp", "-bpp=" + std::to_string(bits)}, {.input = picture()});
  EXPECT_EQ(run.status, 0) << run;
  return run.out;
}

/// The pixels bmptopnm reads from the file, as plain numbers.
std::vector<int> judged(const std::string& bmp) {
  const auto run =
      test::run_program({"sh", "-c", "bmptopnm 2>/dev/null | pnmtopnm -plain"}, {.input = bmp});
  EXPECT_EQ(run.status, 0) << run;
  std::vector<int> numbers;
  std::istringstream in(run.out);
  std::string magic;
  in >> magic;
  for (int value = 0; in >> value;)
    numbers.push_back(value);
  return std::vector<int>(numbers.begin() + 3, numbers.end());  // past width, height, maximum
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  store(bytes.data() + at, value, std::endian::little);
}

class BitmapFile : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { std::filesystem::remove(path_); }
  /// The picture of the bytes, read from a file.
  std::optional<BitmapPicture> read(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary) << bytes;
    return xl_ReadBitmapFile(context_, path_.string());
  }
  const ws::DrawingContext context_{ws::Bitmap::colour(1, 1)};
  const std::filesystem::path path_ =
      std::filesystem::temp_directory_path() / ("picture-" + std::to_string(::getpid()) + ".bmp");
};

TEST_P(BitmapFile, ReadsWhatTheOutsideReaderReads) {
  const std::string bmp = bmp_of(GetParam());
  const auto picture = read(bmp);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 5);
  EXPECT_EQ(picture->height, 3);
  const std::vector<int> expected = judged(bmp);
  ASSERT_EQ(expected.size(), 45U);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const ws::Pixel pixel = picture->bitmap->colour_pixels()->at(x, y);
      const std::size_t at = static_cast<std::size_t>(3 * (5 * y + x));
      EXPECT_EQ(static_cast<int>(pixel & 0xFFU), expected[at]) << x << ", " << y;
      EXPECT_EQ(static_cast<int>(pixel >> 8U & 0xFFU), expected[at + 1]) << x << ", " << y;
      EXPECT_EQ(static_cast<int>(pixel >> 16U & 0xFFU), expected[at + 2]) << x << ", " << y;
    }
}

TEST_P(BitmapFile, CutOrForgedFilesGiveNothing) {
  const std::string bmp = bmp_of(GetParam());
  const std::uint32_t offset = load<std::uint32_t>(bmp.data() + 10, std::endian::little);
  EXPECT_FALSE(read(bmp.substr(0, bmp.size() - 1)));  // pixels cut
  if (GetParam() == 8) {
    EXPECT_FALSE(read(bmp.substr(0, 54 + 4)));  // colour table cut
  }
  EXPECT_FALSE(read(bmp.substr(0, 30)));  // header cut
  std::string forged = bmp;
  put32(forged, 18, 100000);  // width
  EXPECT_FALSE(read(forged));
  forged = bmp;
  store(forged.data() + 28, std::uint16_t{32}, std::endian::little);  // bits a pixel
  EXPECT_FALSE(read(forged));
  forged = bmp;
  put32(forged, 30, 1);  // run-length compression
  EXPECT_FALSE(read(forged));
  forged = bmp;
  put32(forged, 10, static_cast<std::uint32_t>(bmp.size()) + 100);  // pixels past the end
  EXPECT_FALSE(read(forged));
  forged = bmp;
  put32(forged, 10, GetParam() == 8 ? 54 : 20);  // pixels inside the palette or the headers
  EXPECT_FALSE(read(forged));
  forged = bmp;
  put32(forged, 10, offset + 1);  // one byte of pixels missing at the end
  EXPECT_FALSE(read(forged));
  EXPECT_FALSE(xl_ReadBitmapFile(context_, "/nonexistent/picture.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapFile, ::testing::Values(8, 24));

}  // namespace
}  // namespace zor::window
