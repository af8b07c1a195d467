// BMP files written by netpbm's ppmtobmp, drawn on a headless canvas at scale 1 and compared with
// the picture they were made from.
#include "display/images/drivers/bmp_images.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"
#include "support/bytes.h"

namespace zor::images {
namespace {

// At 21 columns a row needs padding to its 4-byte boundary at each depth used here: 21, 84, 168
// and 504 bits are stored in 4, 12, 24 and 64 bytes.
constexpr int width = 21, height = 6;

struct Colour {
  int r, g, b;
};
using Picture = Colour (*)(int c, int r);

// Red depends only on the column and green only on the row, so a shifted or flipped picture cannot
// match. The largest values, 200, 105 and 125, still fit a byte.
Colour rich(int c, int r) { return {10 * c, 20 * r + 5, 100 + c + r}; }
// One column right moves the colour index by 1 and one row down by 2, so misplaced columns and
// rows both show.
Colour sixteen(int c, int r) {
  const int i = (c + 2 * r) % 16;
  return {i * 16, 255 - i * 16, (i * 37) % 256};
}
Colour two(int c, int r) { return (3 * c + r) % 2 == 0 ? Colour{0, 0, 0} : Colour{255, 255, 255}; }

/// The picture as a binary PPM file, then as a BMP of `bits` bits through ppmtobmp.
void write_bmp(const std::string& name, Picture picture, int bits) {
  std::string ppm = fmt::format("P6\n{} {}\n255\n", width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const Colour p = picture(c, r);
      ppm += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    }
  test::write_file(name + ".ppm", ppm);
  const auto made = test::run_program(
      {"sh", "-c", fmt::format("ppmtobmp -bpp {0} {1}.ppm > {1}.bmp", bits, name)});
  // A failing ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(made.status, 0) << made;
}

/// The file stored from the top down, as the information header's negated height says.
void turn_top_down(const std::string& name) {
  std::string bytes = test::read_file(name);
  ByteReader in(bytes, std::endian::little);
  in.seek(10);
  const auto offset = in.read<std::uint32_t>();
  in.seek(18);
  const auto columns = in.read<std::int32_t>(), rows = in.read<std::int32_t>();
  in.skip(2);
  const auto bits = in.read<std::uint16_t>();
  // Rows are padded to whole 32-bit units: 21 columns of 4 bits are 84 bits, and (84 + 31) / 32 *
  // 4 = 12 bytes.
  const std::size_t row_bytes = (std::size_t(bits) * std::size_t(columns) + 31) / 32 * 4;
  std::string turned = bytes.substr(0, offset);
  // A positive height means the bottom row is stored first, so copying the stored rows from last
  // to first puts the top row first. Header and palette were copied unchanged above.
  for (std::int32_t r = rows - 1; r >= 0; --r)
    turned += bytes.substr(offset + std::size_t(r) * row_bytes, row_bytes);
  std::string negated;
  ByteWriter(negated, std::endian::little).write(-rows);
  turned.replace(22, 4, negated);
  test::write_file(name, turned);
}

class BmpImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_bmp_images();
  }
  static ImageRequest request(std::string_view name, int first = 0) {
    // The negative shift puts image column `first` at canvas column 0, so drawing begins inside
    // the stored row.
    return {.imageType = 14,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, -static_cast<double>(first), 0},
            .window = {0, 0, 99, 99}};
  }
  // Canvas column x must show picture column x + first. The canvas right of the shortened picture,
  // and below it, must still be blue.
  void expect_picture(Picture picture, int first, std::string_view what) const {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x + first < width; ++x) {
        const Colour p = picture(x + first, y);
        ASSERT_EQ(at(x, y), rgb(p.r, p.g, p.b))
            << what << " from " << first << ": " << x << "," << y;
      }
    EXPECT_TRUE(blue_outside(0, 0, width - first, height)) << what;
  }
};

TEST_F(BmpImagesTest, EachDepthShowsItsPicture) {
  write_bmp("rich", rich, 24);
  write_bmp("sixteen", sixteen, 4);
  write_bmp("two", two, 1);
  write_bmp("eight", sixteen, 8);
  ImageRequest r = request("rich.bmp");
  r.threeBand = true;
  r.bandParameters = {1, 2, 3};
  ASSERT_EQ(IMGDSP(r), drawn);
  expect_picture(rich, 0, "24 bits");
  const std::vector<std::pair<std::string, Picture>> files{
      {"sixteen.bmp", sixteen}, {"two.bmp", two}, {"eight.bmp", sixteen}};
  for (const auto& [name, picture] : files) {
    // Column 3 starts in the middle of a byte at 4 bits, and columns 7 and 9 start at the last bit
    // of one byte and the second bit of the next at 1 bit.
    for (const int first : {0, 3, 7, 9}) {
      // The canvas has to be blue again for each drawing. From column 3 only 18 columns are drawn,
      // and columns 18 to 20 left over from the drawing at 0 would fail the check outside the
      // picture. The files stay, as the workspace outlives these calls.
      CanvasFixture::TearDown();
      CanvasFixture::SetUp();
      ASSERT_EQ(IMGDSP(request(name, first)), drawn) << name;
      expect_picture(picture, first, name);
    }
  }
}

TEST_F(BmpImagesTest, AFileStoredFromTheTopDownShowsItsPictureTheRightWayUp) {
  write_bmp("rich", rich, 24);
  write_bmp("sixteen", sixteen, 4);
  turn_top_down("rich.bmp");
  turn_top_down("sixteen.bmp");
  ImageRequest r = request("rich.bmp");
  r.threeBand = true;
  r.bandParameters = {1, 2, 3};
  ASSERT_EQ(IMGDSP(r), drawn);
  expect_picture(rich, 0, "24 bits");
  CanvasFixture::TearDown();
  CanvasFixture::SetUp();
  ASSERT_EQ(IMGDSP(request("sixteen.bmp", 3)), drawn);
  expect_picture(sixteen, 3, "4 bits");
}

TEST_F(BmpImagesTest, OneBandOfTwentyFourBitsIsTheRedByte) {
  write_bmp("rich", rich, 24);
  ASSERT_EQ(IMGDSP(request("rich.bmp")), drawn);
  // The pixel is (50, 45, 107), so band 1 must give grey 50 and band 3 grey 107, although the file
  // stores blue first.
  EXPECT_EQ(at(5, 2), grey(rich(5, 2).r));
  ImageRequest blue = request("rich.bmp");
  blue.band = 3;
  ASSERT_EQ(IMGDSP(blue), drawn);
  EXPECT_EQ(at(5, 2), grey(rich(5, 2).b));
}

TEST_F(BmpImagesTest, DamagedAndUnsupportedFiles) {
  write_bmp("eight", sixteen, 8);
  const std::string good = test::read_file("eight.bmp");
  const auto patched = [&](std::size_t at, std::string_view bytes) {
    std::string copy = good;
    copy.replace(at, bytes.size(), bytes);
    return copy;
  };
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Each case has one fault: a compression of 1, a height of 0x40000000 rows, pixel data cut 10
  // bytes short, and a file that ends inside the header. The explicit length 4 keeps the zero
  // bytes in the literals.
  const std::vector<Case> cases{
      {patched(30, std::string("\x01\0\0\0", 4)),
       "BMP files with an 8-Bit RLE compression is not supported"},
      {patched(22, std::string("\0\0\0\x40", 4)),
       "Image file bad.bmp is shorter than its header says\n"},
      {good.substr(0, good.size() - 10), "Image file bad.bmp is shorter than its header says\n"},
      {good.substr(0, 20), "Unable to read the BMP header of bad.bmp\n"},
  };
  for (const Case& c : cases) {
    test::write_file("bad.bmp", c.bytes);
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request("bad.bmp")), not_drawn) << c.message;
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{c.message}));
  }
  // The box is empty, so this demands that the whole canvas is untouched by the failed files.
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
  // The next good image is drawn right.
  ASSERT_EQ(IMGDSP(request("eight.bmp")), drawn);
  expect_picture(sixteen, 0, "after the damaged ones");
}

TEST_F(BmpImagesTest, FourBitsWithoutAColourCountGetSixteenEntries) {
  write_bmp("sixteen", sixteen, 4);
  std::string bytes = test::read_file("sixteen.bmp");
  bytes.replace(46, 4, std::string(4, '\0'));  // colours used
  test::write_file("sixteen.bmp", bytes);
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "sixteen.bmp", 14, 1, kind_display), 1);
  // A count of zero in the file stands for the full palette of the depth, 2 to the power 4. The
  // saved header carries the filled-in 16, not the 0 from the file.
  EXPECT_EQ(record.colourTable.count, 16);
  ASSERT_TRUE(imgSavedBmpHeader());
  EXPECT_EQ(imgSavedBmpHeader()->colours_used, 16U);
  imgForgetBmpHeader();
  EXPECT_FALSE(imgSavedBmpHeader());
  MessageCapture messages;
  EXPECT_EQ(imgOpenRgb(record, "sixteen.bmp", 14, 1, 2, 3, kind_display), -1);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Not a BMP multi-band image, sixteen.bmp has 1 band(s)\n"}));
}

}  // namespace
}  // namespace zor::images
