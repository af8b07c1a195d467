// The Standard layouts through the entry points on a headless canvas. The picture has 5 columns,
// 3 rows and 3 bands; sample (band b, row r, column c) is 50b + 10r + c.
#include "display/images/drivers/standard_images.h"

#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/colours/colour_allocation.h"
#include "display/images/entries/display_entries.h"
#include "display/images/rows/band_rows.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

// The largest sample is 50 * 2 + 10 * 2 + 4 = 124, so it fits a signed char, and no two cells
// share a value: a wrong band, row or column shows up as a wrong colour.
int sample(int b, int r, int c) { return 50 * b + 10 * r + c; }

// `extra` goes in as it stands after the common keywords, so each line in it must bring its own
// newline.
std::string header(std::string_view layout, int bits, int bands, std::string_view extra = "") {
  return fmt::format("LAYOUT {}\nNROWS 3\nNCOLS 5\nNBANDS {}\nNBITS {}\n{}", layout, bands, bits,
                     extra);
}

/// The picture's samples in a layout, 8 bits each, after `skip` bytes, planes `gap` apart.
std::string samples(std::string_view layout, int skip = 0, int gap = 0) {
  // The gap is written only between BSQ planes, not before the first or after the last. Any layout
  // other than BSQ and BIP is written as BIL.
  std::string bytes(static_cast<std::size_t>(skip), '\0');
  const auto put = [&](int b, int r, int c) { bytes += static_cast<char>(sample(b, r, c)); };
  if (layout == "BSQ") {
    for (int b = 0; b < 3; ++b) {
      if (b > 0) bytes += std::string(static_cast<std::size_t>(gap), '\0');
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
          put(b, r, c);
    }
  } else if (layout == "BIP") {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c)
        for (int b = 0; b < 3; ++b)
          put(b, r, c);
  } else {
    for (int r = 0; r < 3; ++r)
      for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 5; ++c)
          put(b, r, c);
  }
  return bytes;
}

class StandardImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_standard_images();
  }
  // Scale 1 with no shift puts source cell (c, r) on canvas pixel (c, r), which lets the tests
  // compare pixels without any conversion.
  static ImageRequest request(std::string_view name, std::int32_t type) {
    return {.imageType = type,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, 0, 0},
            .window = {0, 0, 99, 99}};
  }
};

TEST_F(StandardImagesTest, ThreeBandsOfEachLayoutShowThePicture) {
  for (const auto& [layout, type] : {std::pair{"BIL", 8}, {"BIP", 9}, {"BSQ", 11}}) {
    test::write_file(fmt::format("p{}.hdr", type), header(layout, 8, 3));
    // The data file ends in .bil whatever its layout, so the name cannot be what tells the layouts
    // apart.
    test::write_file(fmt::format("p{}.bil", type), samples(layout));
    const std::string name = fmt::format("p{}.bil", type);
    ImageRequest r = request(name, type);
    r.threeBand = true;
    // Band numbers count from 1, while `sample` counts from 0: bands 1, 2, 3 become the red, green
    // and blue of sample(0), sample(1) and sample(2).
    r.bandParameters = {1, 2, 3};
    ASSERT_EQ(IMGDSP(r), drawn) << layout;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        ASSERT_EQ(at(x, y), rgb(sample(0, y, x), sample(1, y, x), sample(2, y, x)))
            << layout << " " << x << "," << y;
    EXPECT_TRUE(blue_outside(0, 0, 5, 3));
  }
}

TEST_F(StandardImagesTest, OneBandOfABandSequentialFileWithSkipAndGap) {
  // A plane is 15 bytes, so band 3 starts at 100 + 2 * (15 + 10) = 150. Missing the skip or a gap
  // would land on a zero byte or another sample.
  test::write_file("s.hdr", header("BSQ", 8, 3, "SKIPBYTES 100\nBANDGAPBYTES 10\n"));
  test::write_file("s.bil", samples("BSQ", 100, 10));
  ImageRequest r = request("s.bil", 11);
  r.band = 3;
  ASSERT_EQ(IMGDSP(r), drawn);
  EXPECT_EQ(at(0, 0), grey(sample(2, 0, 0)));
  EXPECT_EQ(at(4, 2), grey(sample(2, 2, 4)));
}

TEST_F(StandardImagesTest, SixteenBitSamplesShowTheirHighByteInBothOrders) {
  for (const char order : {'M', 'I'}) {
    test::write_file("d.hdr", header("BIL", 16, 1, fmt::format("BYTEORDER {}\n", order)));
    std::string bytes;
    // Both files hold the value 0x1234 in every sample. A reader that ignored BYTEORDER would show
    // 0x34 for one of them.
    for (int i = 0; i < 15; ++i)
      bytes += order == 'M' ? std::string{'\x12', '\x34'} : std::string{'\x34', '\x12'};
    test::write_file("d.bil", bytes);
    ASSERT_EQ(IMGDSP(request("d.bil", 8)), drawn);
    EXPECT_EQ(at(2, 1), grey(0x12)) << order;
  }
}

TEST_F(StandardImagesTest, StatisticsStretchTheGreyRamp) {
  test::write_file("g.hdr", header("BIL", 8, 1));
  test::write_file("g.bil", std::string(15, '\x64'));
  // Band, minimum, maximum, mean and deviation. The stretch runs two deviations either side of the
  // mean: 100 - 40 = 60 to 100 + 40 = 140.
  test::write_file("g.stx", "1 0 255 100 20\n");
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "g.bil", 8, 1, kind_display), 1);
  EXPECT_EQ(record.colourTable.stretchLow, 60);
  EXPECT_EQ(record.colourTable.stretchHigh, 140);
  ASSERT_EQ(imgGreyLevels(record, true, 0), 1);
  const auto& ramp = record.colourTable.red;
  EXPECT_EQ(ramp[0], 0);
  EXPECT_EQ(ramp[60], 0);
  // Level 100 is halfway between 60 and 140 and so gets middle grey; levels outside the two limits
  // stay at 0 or 255.
  EXPECT_EQ(ramp[100], 128);
  EXPECT_EQ(ramp[140], 255);
  EXPECT_EQ(ramp[255], 255);
}

TEST(StandardStretch, StatisticsBeyondEveryLevelOrNoNumbersStretchSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto band = [](float minimum, float mean, float deviation) {
    return raster::BandStatistics{
        .present = true, .minimum = minimum, .maximum = 255, .mean = mean, .deviation = deviation};
  };
  // Two deviations either side of a mean far past the top level both lie at the top.
  const auto far = standard_stretch(band(0, 3e38F, 1e37F), 8);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->low, 255);
  EXPECT_EQ(far->high, 255);
  // A NaN minimum or mean yields no stretch at all, not one with meaningless limits.
  EXPECT_FALSE(standard_stretch(band(nan, -1, -1), 8));
  EXPECT_FALSE(standard_stretch(band(0, nan, 20), 8));
}

TEST_F(StandardImagesTest, HeadersThatCannotBeRead) {
  struct Case {
    std::string header;
    std::size_t bytes;
    std::string message;
  };
  // The sizes miss by one: 4 bytes for a row of 5, 14 for three bands of 5, 14 bytes of data for
  // 15. The wide header asks for 2^30 columns of 4 bytes, 2^32 bytes a row, which would wrap to 0
  // in 32-bit arithmetic and seem to fit.
  const std::vector<Case> cases{
      {header("BIL", 8, 1, "BANDROWBYTES 4\n"), 15,
       "Inconsistent value for BANDROWBYTES in header"},
      {header("BIL", 8, 3, "TOTALROWBYTES 14\n"), 45,
       "Inconsistent value for TOTALROWBYTES in header"},
      {header("BIL", 2, 1), 15, "Standard 2-Bit data not supported\n"},
      {"LAYOUT BIL\nNROWS 3\nNCOLS 1073741824\nNBITS 32\n", 15,
       "Image file big.bil is shorter than its header says\n"},
      {header("BIL", 8, 1), 14, "Image file big.bil is shorter than its header says\n"},
      {"LAYOUT BIL\nNROWS 0\nNCOLS 5\n", 15, "Header of big.bil gives no usable image size\n"},
  };
  for (const Case& c : cases) {
    test::write_file("big.hdr", c.header);
    test::write_file("big.bil", std::string(c.bytes, '\0'));
    // A fresh capture for each case, so the comparison also proves that exactly one message came
    // out.
    MessageCapture messages;
    ImageRecord record;
    EXPECT_EQ(imgOpen(record, "big.bil", 8, 1, kind_display), -1) << c.header;
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{c.message})) << c.header;
  }
}

TEST_F(StandardImagesTest, BandsThatAreNotThere) {
  test::write_file("p.hdr", header("BIP", 8, 3));
  test::write_file("p.bil", samples("BIP"));
  MessageCapture messages;
  ImageRecord record;
  EXPECT_EQ(imgOpen(record, "p.bil", 9, 4, kind_display), -1);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Invalid band number, p.bil has 3 band(s)\n"}));
  // One band out of range is enough to refuse a three-band opening, even when the other two exist.
  EXPECT_EQ(imgOpenRgb(record, "p.bil", 9, 1, 2, 4, kind_display), -1);
  // A two-band 1-bit BIP file is refused, a one-band one read as BIL.
  test::write_file("m.hdr", "LAYOUT BIP\nNROWS 2\nNCOLS 8\nNBANDS 2\nNBITS 1\n");
  // Two rows of one byte for each of two bands. The second header claims one band and so needs
  // only half of the file.
  test::write_file("m.bil", std::string(4, '\xF0'));
  EXPECT_EQ(imgOpen(record, "m.bil", 9, 1, kind_display), -1);
  test::write_file("m.hdr", "LAYOUT BIP\nNROWS 2\nNCOLS 8\nNBANDS 1\nNBITS 1\n");
  ASSERT_EQ(imgOpen(record, "m.bil", 9, 1, kind_display), 1);
  // With a single band, BIP and BIL have the same byte order, so the type 9 file ends up with the
  // band row reader.
  EXPECT_EQ(record.readRow, imgReadBandRow);
}

}  // namespace
}  // namespace zor::images
