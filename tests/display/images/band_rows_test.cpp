/*
 * Checks how one image row is read from a file and unpacked into samples or colour planes, using
 * files of a few bytes whose results can be worked out by hand. The fixture helper writes the
 * bytes to disk and returns a record with its window geometry set and its rows allocated. A test
 * then sets the row length, any band offsets and the unpack function, and a read call fills the
 * row buffer and runs that function. Some unpackers are also called directly on a buffer that is
 * already filled.
 */
#include "display/images/rows/band_rows.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::images {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// A record over `bytes` as its file, with a window of `width` columns from `first`.
class BandRowsTest : public testing::Test {
 protected:
  ImageRecord open(const Bytes& bytes, std::int32_t bits, std::int32_t columns, std::int32_t bands,
                   std::int32_t first, std::int32_t width) {
    const std::string text(bytes.begin(), bytes.end());
    test::write_file("image.bil", text);
    ImageRecord record;
    record.file.reset(std::fopen("image.bil", "rb"));
    record.bitsPerSample = bits;
    record.columns = columns;
    record.bands = bands;
    record.rows = 2;
    record.rowBuffer.assign(bytes.size(), 0);
    record.firstColumn = first;
    record.windowColumns = width;
    record.lastColumn = first + width - 1;
    // The window start is split into whole bytes and leftover bits, and the length is rounded up
    // to cover partial bytes at both ends. Column 7 at 1 bit gives byte 0, bit 7, and 10 columns
    // then need (7 + 10 + 7) / 8 = 3 bytes.
    record.windowByteOffset = std::int64_t{first} * bits / 8;
    record.windowBitOffset = first * bits % 8;
    record.windowBytes = (record.windowBitOffset + std::int64_t{bits} * width + 7) / 8;
    // EXPECT is used because a failing ASSERT returns without a value, which does not compile in a
    // function that returns a record.
    EXPECT_EQ(imgAllocSampleRows(record), 1);
    EXPECT_EQ(imgAllocPlaneRows(record), 1);
    return record;
  }
  test::TempWorkspace workspace;
};

std::vector<std::uint32_t> samples(const ImageRecord& r, int bits) {
  if (bits <= 8) return {r.sampleRow8.begin(), r.sampleRow8.end()};
  if (bits == 16) return {r.sampleRow16.begin(), r.sampleRow16.end()};
  return {r.sampleRow32.begin(), r.sampleRow32.end()};
}

// Row 1 holds the nibbles 8 to 15, so columns 1 to 4 are 9 to 12. The trailing zeros are entries
// of the sample row past the window.
TEST_F(BandRowsTest, FourBitWindowAtAnOddColumnSpansThreeBytes) {
  // Row 1 of an 8-column image: nibbles 0..7 + 8; the window is columns 1..4.
  ImageRecord record = open({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, 4, 8, 1, 1, 4);
  record.rowBytes = 4;
  record.unpack = imgUnpackBand4;
  ASSERT_EQ(record.windowBytes, 3);
  ASSERT_EQ(imgReadBandRow(record, 1), 0);
  EXPECT_EQ(samples(record, 4), (std::vector<std::uint32_t>{9, 10, 11, 12, 0, 0, 0, 0}));
}

// In 0xAA the even columns are 1. Column 16, the last of the window, is the top bit of the third
// byte; the row buffer starts as zeros, so a read one byte short would show up there as 0.
TEST_F(BandRowsTest, OneBitWindowKeepsItsLastColumn) {
  // 21 columns of 1 bit, window 7..16 (3 bytes), bits alternate from column 0.
  ImageRecord record = open({0xAA, 0xAA, 0xAA}, 1, 21, 1, 7, 10);
  record.rowBytes = 3;
  record.unpack = imgUnpackBand1;
  ASSERT_EQ(imgReadBandRow(record, 0), 0);
  const auto s = samples(record, 1);
  for (int j = 0; j < 10; ++j)
    EXPECT_EQ(s[j], (7 + j + 1) % 2) << j;
}

TEST_F(BandRowsTest, SixteenBitSamplesFollowTheByteOrder) {
  for (const auto& [order, expected] : {std::pair{0x4D4D, 0x1234U}, {0x4949, 0x3412U}}) {
    ImageRecord record = open({0x12, 0x34, 0x56, 0x78}, 16, 2, 1, 0, 2);
    record.byteOrder = order;
    record.rowBytes = 4;
    record.unpack = imgUnpackBand16;
    ASSERT_EQ(imgReadBandRow(record, 0), 0);
    EXPECT_EQ(record.sampleRow16[0], expected);
  }
}

// Row 2 starts at byte 8 and the window at column 1, which gives 10 and 11. Row 3 would start at
// byte 12, the end of the file.
TEST_F(BandRowsTest, RowsAreReadForwardFromWhereTheLastEnded) {
  // Three rows of 4 bytes; reading row 0 then row 2 skips row 1; a read past the end fails.
  ImageRecord record = open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 8, 4, 1, 1, 2);
  record.rowBytes = 4;
  record.unpack = imgUnpackBand8;
  ASSERT_EQ(imgReadBandRow(record, 0), 0);
  EXPECT_EQ(samples(record, 8), (std::vector<std::uint32_t>{2, 3}));
  ASSERT_EQ(imgReadBandRow(record, 2), 0);
  EXPECT_EQ(samples(record, 8), (std::vector<std::uint32_t>{10, 11}));
  EXPECT_EQ(imgReadBandRow(record, 3), -1);
}

// Here band offsets count samples within a pixel, not bytes. In the nibble image, column 1 of band
// 2 is nibble 1 x 3 + 2 = 5, which holds 6.
TEST_F(BandRowsTest, PixelInterleavedBandsArePickedByIndex) {
  // Two columns of three 8-bit bands, then the same at 4 bits.
  ImageRecord record = open({10, 20, 30, 11, 21, 31}, 8, 2, 3, 0, 2);
  record.rowBytes = 6;
  record.bandOffset = 1;
  record.unpack = imgUnpackPixBand8;
  ASSERT_EQ(imgReadRow(record, 0), 0);
  EXPECT_EQ(record.sampleRow8[0], 20);
  EXPECT_EQ(record.sampleRow8[1], 21);
  record.redBandOffset = 2, record.greenBandOffset = 1, record.blueBandOffset = 0;
  // No second read is needed, since the row buffer still holds the row read above.
  imgUnpackRgbPix8(record);
  EXPECT_EQ(record.planes8[0][1], 31);
  EXPECT_EQ(record.planes8[2][0], 10);

  ImageRecord nibbles = open({0x12, 0x34, 0x56}, 4, 2, 3, 1, 1);
  nibbles.rowBytes = 3;
  nibbles.bandOffset = 2;
  nibbles.unpack = imgUnpackPixBand4;
  ASSERT_EQ(imgReadRow(nibbles, 0), 0);
  EXPECT_EQ(nibbles.sampleRow8[0], 6);
}

// Band offsets are in bytes here: 2 columns of 16 bits make 4 bytes a band, hence 0, 4 and 8.
TEST_F(BandRowsTest, LineInterleavedColourBandsStartAtTheirOffsets) {
  // One row of three 16-bit bands of 2 columns, big-endian, window column 1.
  ImageRecord record = open({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 1, 6}, 16, 2, 3, 1, 1);
  record.rowBytes = 12;
  record.redBandOffset = 0, record.greenBandOffset = 4, record.blueBandOffset = 8;
  record.unpack = imgUnpackRgbLine16;
  ASSERT_EQ(imgReadRow(record, 0), 0);
  EXPECT_EQ(record.planes16[0][0], 2);
  EXPECT_EQ(record.planes16[1][0], 4);
  EXPECT_EQ(record.planes16[2][0], 0x106);
  // With a stretch on blue only: (262 - 6) x 0.5 = 128, kept to its low byte.
  record.colourTable.bandStretchLow[2] = 6;
  record.colourTable.bandStretchScale[2] = 0.5f;
  imgUnpackRgbLineStretch16(record);
  EXPECT_EQ(record.planes16[0][0], 2);
  EXPECT_EQ(record.planes16[2][0], 128);
}

TEST_F(BandRowsTest, BandSequentialRowsComeFromEachPlane) {
  // Two rows of two bytes in three planes with a gap of 3 bytes between planes.
  Bytes file = {1, 2, 3, 4, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 9, 10, 11, 12};
  ImageRecord record = open(file, 8, 2, 3, 0, 2);
  record.rowBytes = 2;
  record.bandGapBytes = 3;
  // The buffer gathers the same row of the three planes side by side, 3 x 2 bytes, which is why
  // the band offsets are 0, 2 and 4.
  record.rowBuffer.assign(6, 0);
  record.redBandOffset = 0, record.greenBandOffset = 2, record.blueBandOffset = 4;
  record.unpack = imgUnpackRgbLine8;
  ASSERT_EQ(imgReadBsqRow(record, 1), 0);
  EXPECT_EQ(record.planes8[0][0], 3);
  EXPECT_EQ(record.planes8[1][1], 8);
  EXPECT_EQ(record.planes8[2][0], 11);
  // The position is back at the end of row 1 in the first plane, not in the last plane, so a
  // following row can again be read forward.
  EXPECT_EQ(std::ftell(record.file.get()), 4);
}

TEST_F(BandRowsTest, UserFormatClassesAndStretch) {
  ImageRecord record;
  record.bitsPerSample = 8;
  record.columns = 4;
  record.firstColumn = 1;
  record.windowColumns = 3;
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  record.rowBuffer = {0, 9, 10, 20};
  record.colourTable.count = 11;
  record.colourTable.minValue = 10;
  record.colourTable.maxValue = 20;
  // The buffer holds the whole row, so the window begins at its second byte. 9 lies below the
  // range and becomes 0, 10 becomes entry 0 and 20 entry 10.
  imgUnpackUdfClass8(record);
  EXPECT_EQ(samples(record, 8), (std::vector<std::uint32_t>{0, 0, 10, 0}));

  record.bitsPerSample = 16;
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  record.rowBuffer = {0, 0, 0x03, 0xE8, 0x05, 0xDC, 0, 0};  // 1000, 1500 big-endian
  record.colourTable.stretchLow = 1000;
  record.colourTable.stretchScale = 0.256f;
  imgUnpackUdfStretch16(record);
  EXPECT_EQ(record.sampleRow16[0], 0);
  EXPECT_EQ(record.sampleRow16[1], 128);
}

TEST(BitSplitting, WordsSplitIntoTheirValues) {
  std::vector<std::uint8_t> bytes(16);
  imgSplit2(std::vector<std::uint32_t>{0x1B000003}, bytes, 16);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[3], 3);
  EXPECT_EQ(bytes[15], 3);
  imgSplit4(std::vector<std::uint32_t>{0x12345678}, bytes, 8);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[7], 8);
  // Value 5 of 6 bits straddles the first two words: bits 30..35.
  const std::vector<std::uint32_t> group{0xC0000000U | 5U, 0x0000000FU, 0x80000000U};
  // Unlike the 2- and 4-bit splits, which start at the top of the word, this one counts from the
  // lowest bit. Value 5 joins the top two bits of the first word to the low four of the second:
  // 0x3F.
  imgSplit6(group, bytes, 16);
  EXPECT_EQ(bytes[0], 5);
  EXPECT_EQ(bytes[5], 0x3F);
  EXPECT_EQ(bytes[15], 0x20);
  std::vector<std::uint16_t> wide(8);
  imgSplit12(group, wide, 8);
  EXPECT_EQ(wide[0], 5);
  EXPECT_EQ(wide[2], 0xFC0);
  std::vector<std::uint32_t> widened(2);
  imgWiden8(std::vector<std::uint8_t>{200, 7}, widened, 2);
  EXPECT_EQ(widened[0], 200U);
}

}  // namespace
}  // namespace zor::images
