/*
 * Writes small text files beside an image name and checks what the readers make of them: the .hdr
 * header, the .clr colour table and the .stx statistics. Each kind is also written out and
 * compared, as text, as values read back or both. The image files themselves are never created,
 * because the readers need only the name, from which they derive that of the text file. The header
 * matters to the colour table as well, as its bit count limits which pixel values a table may
 * cover.
 */
#include "raster/headers/standard_headers.h"

#include <string>

#include <gtest/gtest.h>

#include "harness/workspace.h"

namespace zor::raster {
namespace {

TEST(StandardHeaders, ReadsKeywordsInAnyCaseAndKeepsDefaults) {
  const test::TempWorkspace workspace;
  // The lines mix cases, a tab, leading blanks, surplus words and unknown keywords, none of which
  // stops the reading. NBITS is left out, so bits keeps its default of 8.
  test::write_file("scene.hdr",
                   "byteorder m\nnrows 200\n  NCOLS\t300\nNBANDS 3 extra\nLAYOUT bsq\n"
                   "lonely\nULXMAP 1000.5\nCOLOR red\n");
  const auto header = bilReadHeader("scene.bil");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->byte_order, std::endian::big);
  EXPECT_EQ(header->rows, 200);
  EXPECT_EQ(header->columns, 300);
  EXPECT_EQ(header->bands, 3);
  EXPECT_EQ(header->bits, 8);
  EXPECT_EQ(header->layout, StandardLayout::bsq);
  EXPECT_EQ(header->ulx, 1000.5f);
  // ULXMAP alone does not place the image; ULYMAP must be given too, as in the next header.
  EXPECT_FALSE(header->placed);
  EXPECT_EQ(header->xdim, 1.0f);
  EXPECT_EQ(header->statistics[1].deviation, -1.0f);

  // The header is also found under an upper-case ending. The image's own ending, .bip, does not
  // set the layout.
  test::write_file("other.HDR", "NROWS 5\nULXMAP 1\nULYMAP 2\n");
  const auto upper = bilReadHeader("other.bip");
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->layout, StandardLayout::none);
  EXPECT_TRUE(upper->placed);
}

// A keyword without its value, as a header cut after it ends, does not read either; an unknown
// keyword alone is ignored.
TEST(StandardHeaders, RefusesValuesThatDoNotScan) {
  const test::TempWorkspace workspace;
  // One bad value refuses the whole header. 99999999999 does not fit in 32 bits, and the "nbits"
  // case shows that a missing value is not taken from the line below.
  for (const auto* text :
       {"BYTEORDER x\n", "LAYOUT bsx\n", "NROWS many\n", "XDIM -\n", "NCOLS 99999999999\n",
        "NROWS 2\nNCOLS 3\nULXMAP 10\nULYMAP ", "nbits\nNROWS 2\n", "LAYOUT\n"}) {
    test::write_file("bad.hdr", text);
    EXPECT_FALSE(bilReadHeader("bad.bil")) << text;
  }
  test::write_file("bad.hdr", "NROWS 2\nNCOLS 3\nREMARK\n");
  EXPECT_TRUE(bilReadHeader("bad.bil"));
  EXPECT_FALSE(bilReadHeader("missing.bil"));
  EXPECT_FALSE(bilReadHeader("bil"));
}

TEST(StandardHeaders, WritesHeadersThatReadBack) {
  const test::TempWorkspace workspace;
  // The sizes agree with one another: 64 columns of 16 bits are 128 bytes, and three bands of them
  // 384. The fractions are exact in binary, so they survive six printed decimals and can be
  // compared with ==.
  StandardHeader header{.byte_order = std::endian::big,
                        .rows = 48,
                        .columns = 64,
                        .bands = 3,
                        .bits = 16,
                        .layout = StandardLayout::bip,
                        .skip_bytes = 9,
                        .placed = true,
                        .ulx = 500000.5f,
                        .uly = -20.25f,
                        .xdim = 30,
                        .ydim = 0.5f,
                        .band_row_bytes = 128,
                        .total_row_bytes = 384,
                        .band_gap_bytes = 2};
  ASSERT_EQ(bilWriteHeader("out.bip", header), Status::ok);
  const auto text = test::read_file("out.hdr");
  // Keywords are padded to a common width: two lines of 17 characters and "NROWS" make the 39
  // compared here.
  EXPECT_EQ(text.substr(0, 39), "BYTEORDER      M\nLAYOUT       BIP\nNROWS");
  EXPECT_NE(text.find("ULXMAP       500000.500000\n"), std::string::npos);
  // The skip count is not written, so the 9 set above comes back as the default 0.
  EXPECT_EQ(text.find("SKIPBYTES"), std::string::npos);
  const auto back = bilReadHeader("out.bip");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->skip_bytes, 0);
  header.skip_bytes = 0;
  EXPECT_EQ(std::tie(back->byte_order, back->rows, back->columns, back->bands, back->bits,
                     back->layout, back->placed, back->ulx, back->uly, back->xdim, back->ydim,
                     back->band_row_bytes, back->total_row_bytes, back->band_gap_bytes),
            std::tie(header.byte_order, header.rows, header.columns, header.bands, header.bits,
                     header.layout, header.placed, header.ulx, header.uly, header.xdim, header.ydim,
                     header.band_row_bytes, header.total_row_bytes, header.band_gap_bytes));
  // The value 10 names no layout. The writer has already replaced the old file and put out the
  // byte order when it finds this, so a failed write leaves that one line behind.
  header.layout = static_cast<StandardLayout>(10);
  EXPECT_EQ(bilWriteHeader("out.bip", header), Status::failed);
  EXPECT_EQ(test::read_file("out.hdr"), "BYTEORDER      M\n");
}

TEST(StandardHeaders, FillsColoursBetweenTheGivenValues) {
  const test::TempWorkspace workspace;
  // Only the lines for 7 and 5 count. The one for 6 lacks its blue, -2 is negative and ! starts a
  // comment. Components wrap to a byte, so 256 becomes 0 and -1 becomes 255.
  test::write_file("scene.clr",
                   "# value red green blue\n7 1 2 3\n!5 9 9 9\n5 256 -1 4\n6 1 2\n"
                   "-2 1 1 1\n");
  const auto colours = bilReadColorsByName("scene.bil");
  ASSERT_TRUE(colours);
  EXPECT_EQ(colours->minimum, 5);
  EXPECT_EQ(colours->maximum, 7);
  // Entry i belongs to value minimum + i. Value 6 was not given and gets 30 in each band, a fixed
  // filling and not a mean of its neighbours.
  EXPECT_EQ(colours->red, (std::vector<std::uint8_t>{0, 30, 1}));
  EXPECT_EQ(colours->green, (std::vector<std::uint8_t>{255, 30, 2}));
  EXPECT_EQ(colours->blue, (std::vector<std::uint8_t>{4, 30, 3}));
  // The second argument puts that many zero entries in front, so value 7 moves from index 2 to
  // index 4.
  const auto shifted = bilReadColors("scene.clr", 2);
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->red, (std::vector<std::uint8_t>{0, 0, 0, 30, 1}));

  ASSERT_EQ(bilWriteColorsByName("copy.bil", *colours), Status::ok);
  // The filled entry is written like a given one, so the copy reads back with the same colours.
  EXPECT_EQ(test::read_file("copy.clr"),
            "# value red green blue\n\n5 0 255 4\n6 30 30 30\n7 1 2 3\n");
  EXPECT_EQ(bilReadColorsByName("copy.bil")->blue, colours->blue);

  // Counts past 32 bits are refused before anything is set aside for them.
  test::write_file("wide.clr", "0 1 1 1\n2147483647 2 2 2\n");
  EXPECT_FALSE(bilReadColors("wide.clr", 0));
  test::write_file("none.clr", "# nothing\n1 2 3\n");
  EXPECT_FALSE(bilReadColors("none.clr", 0));
}

// Beside an image, a colour file holds a table only for values that the image's pixels can take,
// and whether it has one is answered without building it.
TEST(StandardHeaders, KeepColourTablesToWhatTheImageCanIndex) {
  const test::TempWorkspace workspace;
  test::write_file("far.clr", "0 10 20 30\n700000000 1 2 3\n");
  test::write_file("byte.clr", "0 10 20 30\n255 1 2 3\n");
  test::write_file("word.clr", "0 10 20 30\n256 1 2 3\n");
  test::write_file("word.hdr", "NBITS 16\n");
  test::write_file("none.clr", "# nothing\n");
  // Deep pixels may take any value, but a table of more values than a colour index of 24 bits
  // names is more than two lines of text can justify.
  test::write_file("deep.hdr", "NBITS 32\n");
  test::write_file("deep.clr", "0 10 20 30\n16777216 1 2 3\n");
  test::write_file("deeper.hdr", "NBITS 32\n");
  test::write_file("deeper.clr", "0 10 20 30\n16777215 1 2 3\n");
  // Without a header the pixels have 8 bits, so "byte" may reach 255 and "far" is refused whole,
  // its sound first line included. At 32 bits the limit is the size of the table: 0 to 16777215 is
  // exactly 2^24 entries, and one more is too many.
  const std::pair<std::string_view, bool> cases[] = {{"far.bil", false},  {"byte.bil", true},
                                                     {"word.bil", true},  {"none.bil", false},
                                                     {"deep.bil", false}, {"deeper.bil", true}};
  for (const auto& [image, has] : cases) {
    SCOPED_TRACE(image);
    EXPECT_EQ(bilHasColorsByName(image), has);
    const auto colours = bilReadColorsByName(image);
    ASSERT_EQ(colours.has_value(), has);
    if (has) {
      EXPECT_EQ(colours->red.back(), 1);
    }
  }
  // The same colour file passed in the loop with 8 bits. With 1 bit the pixels are 0 or 1, and 255
  // is out of reach.
  test::write_file("byte.hdr", "NBITS 1\n");
  EXPECT_FALSE(bilHasColorsByName("byte.bil"));
  EXPECT_FALSE(bilReadColorsByName("byte.bil"));
  // A colour file read for itself, for no image, keeps every value.
  EXPECT_EQ(bilReadColors("byte.clr", 0)->maximum, 255);
}

TEST(StandardHeaders, ReadsStatisticsWithTheirGaps) {
  const test::TempWorkspace workspace;
  // A line gives band, minimum and maximum, then optionally mean, deviation and the two stretch
  // limits. The # holds the place of the mean in band 1, so 12.5 is its deviation.
  test::write_file("scene.stx",
                   "# band min max\n3 0 255\n1 2 200 # 12.5 10 190\n"
                   "2 1 9 4.5 1.5 x 8\n11 0 1\n10 a 5\n4 7\n5 nan 9\n6 1 9 inf 2\n");
  const auto statistics = bilReadStatsByName("scene.bil");
  ASSERT_TRUE(statistics);
  const auto& three = (*statistics)[3];
  EXPECT_TRUE(three.present);
  EXPECT_EQ(three.maximum, 255.0f);
  EXPECT_EQ(three.mean, -1.0f);
  const auto& one = (*statistics)[1];
  EXPECT_EQ(one.mean, -1.0f);
  EXPECT_EQ(one.deviation, 12.5f);
  EXPECT_EQ(one.stretch_low, 10.0f);
  EXPECT_EQ(one.stretch_high, 190.0f);
  // The x does not scan, which drops the stretch but keeps the mean and deviation read before it.
  EXPECT_EQ((*statistics)[2].stretch_low, 0.0f);
  EXPECT_EQ((*statistics)[2].mean, 4.5f);
  // Band 4 lacks its maximum, 5 and 10 have a minimum that is no finite number, and 0 is not
  // mentioned.
  for (const int band : {4, 5, 10, 0})
    EXPECT_FALSE((*statistics)[band].present) << band;
  // A statistic that is not finite is not given.
  EXPECT_EQ((*statistics)[6].mean, -1.0f);
  EXPECT_EQ((*statistics)[6].deviation, 2.0f);

  ASSERT_EQ(bilWriteStatsByName("copy.bil", *statistics), Status::ok);
  // Bands come out in rising order, whatever the order they were read in. A missing mean is
  // written as -1.0 when the deviation is known, and as # when both are missing.
  EXPECT_EQ(test::read_file("copy.stx"),
            "1 2 200 -1.0 12.5 10.0 190.0\n2 1 9 4.5 1.5\n3 0 255 # # \n6 1 9 -1.0 2.0\n");
  EXPECT_FALSE(bilReadStatsByName("absent.bil"));
}

}  // namespace
}  // namespace zor::raster
