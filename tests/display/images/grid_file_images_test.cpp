// SVF images and lattices written here from their layouts, drawn on a headless canvas at scale 1.
#include "display/images/drivers/grid_file_images.h"

#include <bit>

#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/entries/display_entries.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

// The cast to an unsigned 16-bit value comes first, so the shift works on the bits: 29 becomes 00
// 1D.
std::string be16(int v) {
  const auto u = static_cast<std::uint16_t>(v);
  return {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
}
// A record is its word count followed by the words, all big-endian: {2, 3} gives 00 02 00 02 00
// 03.
std::string record(const std::vector<int>& words) {
  std::string r = be16(static_cast<int>(words.size()));
  for (const int w : words)
    r += be16(w);
  return r;
}
std::string le(std::uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
// The header takes 64 bytes: the 8-byte mark, two 4-byte counts and six doubles, the last two
// being the height span. The number of heights is not checked against columns times rows, which
// lets a test write a cut file.
std::string lattice(int columns, int rows, double zmin, double zmax,
                    const std::vector<float>& heights) {
  std::string s = "ZLATTICE" + le(std::uint64_t(columns), 4) + le(std::uint64_t(rows), 4);
  for (const double v : {0.0, 0.0, 1.0, 1.0, zmin, zmax})
    s += le(std::bit_cast<std::uint64_t>(v), 8);
  for (const float h : heights)
    s += le(std::bit_cast<std::uint32_t>(h), 4);
  return s;
}

class GridFileImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_grid_file_images();
  }
  // The type picks the driver: 5 for SVF images, 6 for lattices.
  static ImageRequest request(std::int32_t type, std::string_view name) {
    return {.imageType = type,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, 0, 0},
            .window = {0, 0, 99, 99}};
  }
};

TEST_F(GridFileImagesTest, SvfClassesTakeTheirFixedColours) {
  // The first record is two rows by three columns. 29 is 16 + 13 and so shows as class 13, and the
  // fourth word of the last row, 99, lies past the columns and is not drawn.
  test::write_file("t.svf", record({2, 3}) + record({13, 29, 2}) + record({1, 0, 7, 99}));
  ASSERT_EQ(IMGDSP(request(5, "t.svf")), drawn);
  EXPECT_EQ(at(0, 0), rgb(255, 0, 127));
  EXPECT_EQ(at(1, 0), rgb(255, 0, 127));  // only the low four bits count
  EXPECT_EQ(at(2, 0), rgb(255, 0, 0));
  EXPECT_EQ(at(0, 1), rgb(255, 255, 255));
  EXPECT_EQ(at(2, 1), rgb(255, 255, 0));
  EXPECT_TRUE(blue_outside(0, 0, 3, 2));
  std::uint32_t word = 0;
  ImageRecord none;
  // The record has never been opened, so the header comes from state kept outside it. The word
  // holds rows in its upper half and columns in its lower.
  EXPECT_EQ(imgSavedSvfHeader(none, word, nullptr), 0);
  EXPECT_EQ(word, 0x20003U);

  // A row shorter than the image, a missing row and a header of one word are damaged files.
  for (const std::string& bad : {record({2, 3}) + record({13, 29}) + record({1, 0, 7}),
                                 record({2, 3}) + record({13, 29, 2}), record({2})}) {
    test::write_file("bad.svf", bad);
    EXPECT_EQ(IMGDSP(request(5, "bad.svf")), not_drawn);
  }
  // Forgetting clears that saved header, and asking for it then fails.
  imgForgetGridFileHeaders();
  EXPECT_EQ(imgSavedSvfHeader(none, word, nullptr), -1);
}

TEST_F(GridFileImagesTest, LatticeHeightsAreGreysOfTheirSpan) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  test::write_file("t.lat", lattice(4, 1, 10, 20, {10, 15, 20, 25}));
  ASSERT_EQ(IMGDSP(request(6, "t.lat")), drawn);
  EXPECT_EQ(at(0, 0), grey(0));
  // 15 is halfway through the span: 0.5 * 255 = 127.5, cut to 127.
  EXPECT_EQ(at(1, 0), grey(127));
  EXPECT_EQ(at(2, 0), grey(255));
  EXPECT_EQ(at(3, 0), grey(0));  // above the greatest height

  // Equal limits leave no span to divide by. The height at the limit, the NaN and the 7 above it
  // all come out as grey 0.
  test::write_file("flat.lat", lattice(2, 2, 5, 5, {5, 5, nan, 7}));
  ASSERT_EQ(IMGDSP(request(6, "flat.lat")), drawn);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
      EXPECT_EQ(at(x, y), grey(0));
  gridio::LatticeHeader h;
  ImageRecord none;
  ASSERT_EQ(imgSavedLatticeHeader(none, h, nullptr), 0);
  // The answer is that of flat.lat, the last lattice drawn, and not the four columns of t.lat.
  EXPECT_EQ(h.columns, 2);

  // Three heights are written where the header promises four.
  test::write_file("cut.lat", lattice(2, 2, 5, 5, {5, 5, 5}));
  EXPECT_EQ(IMGDSP(request(6, "cut.lat")), not_drawn);
}

}  // namespace
}  // namespace zor::images
