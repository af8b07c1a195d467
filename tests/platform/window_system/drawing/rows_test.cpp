/*
 * Checks bitmap_from_rows, write_rows and row_bytes against a known picture and a few literal
 * bytes. The picture goes out as PPM text, ppmtobmp turns it into a bitmap file at each depth, and
 * the header is read here to fill a PixelRows. The bitmap made from those rows must give the
 * picture back pixel for pixel.
 */
#include "platform/window_system/drawing/bitmaps/rows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"

namespace zor::window_system {
namespace {

/// A picture of 5 x 3 in 15 colours, as netpbm writes it plainly.
constexpr std::array<std::array<Pixel, 5>, 3> picture{{
    {colour_of(255, 0, 0), colour_of(0, 255, 0), colour_of(0, 0, 255), colour_of(10, 20, 30),
     colour_of(255, 255, 255)},
    {colour_of(0, 0, 0), colour_of(1, 2, 3), colour_of(200, 100, 50), colour_of(9, 9, 9),
     colour_of(128, 128, 128)},
    {colour_of(7, 7, 7), colour_of(255, 0, 255), colour_of(0, 255, 255), colour_of(255, 255, 0),
     colour_of(60, 70, 80)},
}};

// A Pixel holds red in its low byte, then green, then blue, which is the order PPM wants:
// colour_of(10, 20, 30) becomes the line "10 20 30".
std::string as_plain_ppm() {
  std::string text = "P3\n5 3\n255\n";
  for (const auto& row : picture)
    for (const Pixel pixel : row)
      text += std::to_string(pixel & 0xFF) + " " + std::to_string(pixel >> 8 & 0xFF) + " " +
              std::to_string(pixel >> 16 & 0xFF) + "\n";
  return text;
}

// Reads four bytes, lowest first: 36 00 00 00 in hex gives 54. If the file is too short, at()
// throws.
std::uint32_t word_at(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

/// The rows of a bitmap file as ppmtobmp writes the picture at a depth: its header read by
/// hand, apart from the code under test.
struct File {
  // The spans in rows point into these bytes, so the bytes must outlive any use of rows.
  std::string bytes;
  PixelRows rows;
};

File written_at(int bits) {
  const test::TempWorkspace workspace;
  test::write_file("picture.ppm", as_plain_ppm());
  const test::Outcome run =
      test::run_program({"ppmtobmp", "-bpp=" + std::to_string(bits), "picture.ppm"});
  EXPECT_EQ(run.status, 0) << run;
  File file{run.out, {}};
  const std::uint32_t offset = word_at(file.bytes, 10);
  const std::uint32_t header = word_at(file.bytes, 14);
  const auto view =
      std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
  // The colour table fills the gap between the headers and the pixels; with a 40-byte header it
  // starts at byte 54. The depth is a 16-bit field, so the mask drops the two bytes of the next
  // field that word_at reads along with it.
  file.rows = {.width = static_cast<int>(word_at(file.bytes, 18)),
               .height = static_cast<int>(word_at(file.bytes, 22)),
               .bits_per_pixel = static_cast<int>(word_at(file.bytes, 28) & 0xFFFF),
               .order = RowOrder::bottom_up,
               .bytes = view.subspan(offset),
               .colour_table = view.subspan(14 + header, offset - 14 - header)};
  return file;
}

TEST(Rows, ReadTheBitmapFilesOfEveryDepth) {
  for (const int bits : {4, 8, 24}) {
    const File file = written_at(bits);
    ASSERT_EQ(file.rows.bits_per_pixel, bits);
    const BitmapHandle bitmap = bitmap_from_rows(file.rows);
    ASSERT_TRUE(bitmap) << bits;
    ASSERT_EQ(bitmap->width(), 5);
    ASSERT_EQ(bitmap->height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(bitmap->colour_pixels()->at(x, y), picture[y][x])
            << bits << ": " << x << "," << y;

    // At 24 bits, three rows of 16 bytes need 48, so 47 are refused even though the last byte of a
    // row is padding.
    PixelRows cut = file.rows;
    cut.bytes = cut.bytes.first(cut.bytes.size() - 1);
    EXPECT_FALSE(bitmap_from_rows(cut)) << bits;
  }
}

TEST(Rows, TakeOneBitRowsTopDownAndRefuseOtherDepths) {
  // Two rows of 10 pixels, each padded to 4 bytes; index 1 past the one-entry table is black.
  const std::uint8_t bits[] = {0xC0, 0x40, 0, 0, 0x00, 0x80, 0, 0};
  const std::uint8_t table[] = {0x30, 0x20, 0x10, 0};
  const PixelRows rows{.width = 10,
                       .height = 2,
                       .bits_per_pixel = 1,
                       .order = RowOrder::top_down,
                       .bytes = bits,
                       .colour_table = table};
  const BitmapHandle bitmap = bitmap_from_rows(rows);
  ASSERT_TRUE(bitmap);
  const Surface& pixels = *bitmap->colour_pixels();
  const Pixel entry = colour_of(0x10, 0x20, 0x30);
  // The highest bit is the leftmost pixel: 0xC0 sets pixels 0 and 1 of the first row, 0x40 sets
  // its pixel 9, and 0x80 sets pixel 8 of the second.
  EXPECT_EQ(pixels.at(0, 0), 0U);
  EXPECT_EQ(pixels.at(2, 0), entry);
  EXPECT_EQ(pixels.at(9, 0), 0U);
  EXPECT_EQ(pixels.at(8, 1), 0U);
  EXPECT_EQ(pixels.at(7, 1), entry);

  PixelRows deeper = rows;
  deeper.bits_per_pixel = 16;
  EXPECT_FALSE(bitmap_from_rows(deeper));
  PixelRows huge = rows;
  huge.width = 100000;
  EXPECT_FALSE(bitmap_from_rows(huge));
  // Rows are padded to whole 4-byte words: 5 * 24 = 120 bits are 15 bytes, padded to 16, and 33
  // bits take two words.
  EXPECT_EQ(row_bytes(5, 24), 16U);
  EXPECT_EQ(row_bytes(33, 1), 8U);
  EXPECT_FALSE(row_bytes(0, 8));

  // Into a smaller bitmap, as far as it reaches.
  Surface small(3, 1, colour_of(255, 255, 255));
  EXPECT_TRUE(write_rows(small, rows));
  EXPECT_EQ(small.at(2, 0), entry);
}

}  // namespace
}  // namespace zor::window_system
