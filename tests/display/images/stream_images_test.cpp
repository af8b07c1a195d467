// Sun rasters made by netpbm's pnmtorast, Impell and ERDAS images written here from their layouts,
// drawn on a headless canvas at scale 1 and compared with values worked out independently.
#include <cstring>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "display/images/drivers/erdas_images.h"
#include "display/images/drivers/header_snapshots.h"
#include "display/images/drivers/stream_rows.h"
#include "display/images/drivers/sun_images.h"
#include "display/images/entries/display_entries.h"
#include "harness/program.h"
#include "platform/vkbase/messages.h"

namespace zor::images {
namespace {

// The value must fit 16 bits, as higher bits are lost in the casts. The big-endian helpers serve
// the Sun and Impell files, the little-endian ones ERDAS: be16(10) is 00 0A, le16(10) is 0A 00.
std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string le_real(float v) {
  // Copies the bits of the float, as a cast would convert its value instead.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  return le32(bits);
}

/// The pixels of a binary PPM (P6, maxval 255) as rows of (r, g, b).
struct Picture {
  int width = 0, height = 0;
  std::string rgb;
  [[nodiscard]] window_system::Pixel pixel(int c, int r) const {
    // Red goes into the lowest byte. Each char passes through uint8_t first: a signed 0xFF would
    // otherwise widen to all ones and overwrite the other colours.
    const auto at = static_cast<std::size_t>(3 * (r * width + c));
    return static_cast<window_system::Pixel>(static_cast<std::uint8_t>(rgb[at])) |
           static_cast<window_system::Pixel>(static_cast<std::uint8_t>(rgb[at + 1])) << 8 |
           static_cast<window_system::Pixel>(static_cast<std::uint8_t>(rgb[at + 2])) << 16;
  }
};

Picture read_ppm(const std::string& bytes) {
  Picture p;
  int maxval = 0;
  int used = 0;
  // %n stores how many characters were read but is not counted in the result, hence 3. The one
  // extra byte skipped below is the single white space that ends a PPM header; skipping more could
  // eat pixels.
  EXPECT_EQ(std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &used), 3);
  p.rgb = bytes.substr(static_cast<std::size_t>(used) + 1);
  return p;
}

// A failed ASSERT leaves only this function, so the calling test goes on with whatever files are
// there. The commands need the netpbm programs on the path.
void sh(const std::string& command) {
  const auto made = test::run_program({"sh", "-c", command});
  ASSERT_EQ(made.status, 0) << made;
}

class StreamImagesTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    install_sun_images();
    install_erdas_images();
  }
  // `first` shifts the picture left, so that source column `first` lands on canvas column 0 and
  // the reader has to start inside a row.
  static ImageRequest request(std::int32_t type, std::string_view name, int first = 0) {
    return {.imageType = type,
            .name = name,
            .band = 1,
            .transform = {1, 0, 0, 1, -static_cast<double>(first), 0},
            .window = {0, 0, 99, 99}};
  }
  static ImageRequest three(std::int32_t type, std::string_view name) {
    ImageRequest r = request(type, name);
    r.threeBand = true;
    r.bandParameters = {1, 2, 3};
    return r;
  }
  // Compares the part of the picture from column `first` on, then checks that nothing was drawn
  // outside the narrower rectangle that remains.
  void expect_picture(const Picture& p, int first, std::string_view what) const {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x + first < p.width; ++x)
        ASSERT_EQ(at(x, y), p.pixel(x + first, y))
            << what << " from " << first << ": " << x << "," << y;
    EXPECT_TRUE(blue_outside(0, 0, p.width - first, p.height)) << what;
  }
};

TEST(SunRuns, DecodeAsEveryRunDoes) {
  struct Case {
    std::string stream;
    std::vector<std::uint8_t> bytes;
  };
  // 0x80 starts a run: a count n and a value follow, meaning n + 1 copies, while a count of 0 with
  // no value means one literal 0x80. In the first stream 5 stands for itself, 80 00 gives 128 and
  // 80 03 07 gives four sevens.
  const std::vector<Case> cases{
      {{5, '\x80', 0, '\x80', 3, 7}, {5, 128, 7, 7, 7, 7}},
      {{'\x80', 1, 9}, {9, 9}},
      {{'\x80', 0, '\x80', 0}, {128, 128}},
  };
  test::TempWorkspace workspace;
  for (const Case& c : cases) {
    test::write_file("runs", c.stream);
    auto file = File::open("runs", File::Mode::read);
    ASSERT_TRUE(file);
    ForwardReader stream(*file, 0);
    RunState runs;
    std::vector<std::uint8_t> out(c.bytes.size());
    ASSERT_TRUE(sunDecodeRuns(stream, runs, 0, out));
    EXPECT_EQ(out, c.bytes);
    std::uint8_t one = 0;
    // The stream is used up by now, so asking for one byte more must fail rather than return
    // padding.
    EXPECT_FALSE(sunDecodeRuns(stream, runs, std::int64_t(c.bytes.size()), {&one, 1}));
  }
  // A run of 200 bytes across two rows of 100: the second row's window comes from the run alone,
  // and a window cannot go back.
  test::write_file("long", std::string{'\x80', '\xC7', 42});
  // 0xC7 is 199, so these three bytes decode to 200 copies of 42.
  auto file = File::open("long", File::Mode::read);
  ASSERT_TRUE(file);
  ForwardReader stream(*file, 0);
  // The state carries the unfinished run and the position from call to call. It belongs to one
  // reader and must be kept along with it for the whole picture.
  RunState runs;
  std::vector<std::uint8_t> row(10);
  ASSERT_TRUE(sunDecodeRuns(stream, runs, 5, row));
  ASSERT_TRUE(sunDecodeRuns(stream, runs, 105, row));
  EXPECT_EQ(row, std::vector<std::uint8_t>(10, 42));
  // The last window ended at decoded byte 115, so 100 is already behind. The window at 195 would
  // need bytes up to 204 of a stream that holds 200.
  EXPECT_FALSE(sunDecodeRuns(stream, runs, 100, row));
  EXPECT_FALSE(sunDecodeRuns(stream, runs, 195, row));
}

TEST_F(StreamImagesTest, SunRastersEqualTheirNetpbmReading) {
  // 37 x 9: many colours (24 bits), a few (8 bits with a map), grey, and black and white.
  std::string ppm = "P6\n37 9\n255\n";
  // The red and green ramps stay below 256; c * r reaches 288 and wraps, which does no harm as the
  // file is its own reference.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 37; ++c)
      ppm += {static_cast<char>(7 * c), static_cast<char>(28 * r), static_cast<char>(c * r)};
  test::write_file("rich.ppm", ppm);
  // A depth of 3 leaves four levels a channel, at most 64 colours, few enough for an 8-bit map.
  sh("pnmdepth 3 rich.ppm | pnmdepth 255 > few.ppm && ppmtopgm rich.ppm > grey.pgm && "
     "pgmtopbm -threshold grey.pgm > two.pbm");
  for (const std::string name : {"rich.ppm", "few.ppm", "grey.pgm", "two.pbm"})
    for (const std::string rle : {"", "-rle"}) {
      // The reference is read back from the same t.ras, so any loss in making the raster affects
      // both sides alike. ppmtoppm turns grey and bitmap output into the P6 form that read_ppm
      // expects.
      sh(fmt::format("pnmtorast {0} {1} > t.ras && rasttopnm t.ras | ppmtoppm > t.ppm", rle, name));
      const Picture expected = read_ppm(test::read_file("t.ppm"));
      // Neither 3 nor 17 is a multiple of 8, so a 1-bit row has to be read from the middle of a
      // byte.
      for (const int first : {0, 3, 17}) {
        // Each drawing needs an empty canvas, or pixels of the last one could pass for new ones.
        // Only the base steps run again, so the image drivers are not installed twice.
        CanvasFixture::TearDown();
        CanvasFixture::SetUp();
        ASSERT_EQ(IMGDSP(request(2, "t.ras", first)), drawn) << name << rle;
        expect_picture(expected, first, name + rle);
      }
    }
  // t.ras is now the last file of the loops: the run-coded black and white picture.
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "t.ras", 2, 1, kind_display), 1);
  EXPECT_EQ(record.rowBytes, 6);  // 37 bits padded to 16-bit words
}

TEST_F(StreamImagesTest, SunHeadersThatCannotBeShown) {
  const auto header = [](std::uint32_t depth, std::uint32_t type, std::uint32_t mapType,
                         std::uint32_t mapLength) {
    // Eight big-endian words for a picture of 4 by 2. At 8 bits it needs 8 bytes of pixels, after
    // a map of `mapLength` bytes if there is one.
    return be32(0x59a66a95) + be32(4) + be32(2) + be32(depth) + be32(8) + be32(type) +
           be32(mapType) + be32(mapLength);
  };
  struct Case {
    std::string bytes;
    std::vector<std::string> messages;
  };
  // The first case, map type 2, is refused without a message. The map length 0x80000000 would turn
  // negative in a signed 32-bit number, and must be found too long for the file. The last case is
  // a single byte short.
  const std::vector<Case> cases{
      {header(8, 1, 2, 3) + "abc" + std::string(8, '\0'), {}},
      {header(8, 3, 0, 0) + std::string(8, '\0'), {"SUNRASTER type 3 not supported\n"}},
      {header(12, 1, 0, 0) + std::string(8, '\0'), {"SUNRASTER 12-Bit data not supported\n"}},
      {header(8, 1, 1, 0x80000000U) + std::string(8, '\0'),
       {"Image file bad.ras is shorter than its header says\n"}},
      {header(8, 1, 0, 0) + std::string(7, '\0'),
       {"Image file bad.ras is shorter than its header says\n"}},
  };
  for (const Case& c : cases) {
    test::write_file("bad.ras", c.bytes);
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request(2, "bad.ras")), not_drawn) << c.bytes.size();
    EXPECT_EQ(messages.texts(), c.messages);
  }
  // A run stream that ends before its rows do is damaged data.
  test::write_file("cut.ras", header(8, 2, 0, 0) + std::string{'\x80', 4, 9});
  MessageCapture messages;
  EXPECT_EQ(IMGDSP(request(2, "cut.ras")), not_drawn);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Error in image file data\n"}));
  EXPECT_TRUE(blue_outside(0, 0, 4, 1));

  raster::SunHeader saved;
  ImageRecord record;
  // The header of the last raster opened is kept even though its drawing failed, and is returned
  // for a record that was never opened. It lasts until imgForgetHeaders.
  EXPECT_EQ(imgSavedSunHeader(record, saved, nullptr), 0);
  EXPECT_EQ(saved.type, 2U);
  imgForgetHeaders();
  EXPECT_EQ(imgSavedSunHeader(record, saved, nullptr), -1);
}

TEST_F(StreamImagesTest, ImpellSpansCountFromTheRightEdge) {
  // Ten columns, three rows: (0, 2); none; (3, 5) and (8, 10).
  test::write_file("t.rlc", be16(3) + be16(10) + be16(1) + be16(0) + be16(2) + be16(0) + be16(2) +
                                be16(3) + be16(5) + be16(8) + be16(10));
  ASSERT_EQ(IMGDSP(request(1, "t.rlc")), drawn);
  const std::array<std::string, 3> rows{"0000000011", "0000000000", "1100011000"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c)
      EXPECT_EQ(at(c, r), rows[r][c] == '1' ? rgb(0, 0, 0) : rgb(255, 255, 255)) << c << "," << r;
  // Shifted left by 4 and drawn at twice the size the output columns come straight from the row.
  CanvasFixture::TearDown();
  CanvasFixture::SetUp();
  ImageRequest twice = request(1, "t.rlc");
  // Canvas x shows source (x + 7) / 2 rounded to the nearest, halves upwards: 3.5 becomes 4 at x =
  // 0, 4 stays at x = 1, then 4.5 becomes 5. Line y = 5 is source row (5 - 1) / 2 = 2.
  twice.transform = {2, 0, 0, 2, -7, 1};
  ASSERT_EQ(IMGDSP(twice), drawn);
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(at(x, 5), rows[2][4 + x / 2] == '1' ? rgb(0, 0, 0) : rgb(255, 255, 255)) << x;

  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "t.rlc", 1, 1, kind_display), 1);
  EXPECT_EQ(imgCanReadRuns(record), 1);
  // Cleared on purpose: starting the resampling must switch it on again for a record that can be
  // read as runs.
  record.directColumns = false;
  imgStartResampling(record);
  EXPECT_TRUE(record.directColumns);
  ImageRecord unopened;
  EXPECT_EQ(imgCanReadRuns(unopened), 0);
  EXPECT_EQ(imgUseRunReader(unopened), -1);
  ImpellRuns runs;
  ASSERT_EQ(impellReadRuns(record, 2, runs), 1);
  // Row 2 from left to right: 2 black, 3 white, 2 black, 3 white, with 0 for black and 1 for
  // white. The lengths must add up to the 10 columns.
  EXPECT_EQ(runs.lengths, (std::vector<std::int32_t>{2, 3, 2, 3}));
  EXPECT_EQ(runs.values, (std::vector<std::int32_t>{0, 1, 0, 1}));
  std::uint32_t word = 0;
  EXPECT_EQ(imgSavedImpellHeader(record, word, nullptr), 0);
  // The row count 3 is in the high half and the column count 10 in the low half.
  EXPECT_EQ(word, 0x3000AU);

  // 1000 pairs in a row of ten columns, a row cut short, and more rows than counts of runs.
  const std::vector<std::pair<std::string, std::string>> damaged{
      {be16(1) + be16(10) + be16(1000) + std::string(4000, '\0'), "Error in image file data\n"},
      {be16(1) + be16(10) + be16(2) + be16(0), "Error in image file data\n"},
      {be16(2) + be16(10) + be16(0), "Image file bad.rlc is shorter than its header says\n"}};
  for (const auto& [bad, message] : damaged) {
    test::write_file("bad.rlc", bad);
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request(1, "bad.rlc")), not_drawn);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{message});
  }
}

/// An ERDAS header of the "HEAD74" form: pack type, bands, columns, rows.
std::string head74(int pack, int bands, std::uint32_t columns, std::uint32_t rows) {
  // The pack type lies at byte 6, the band count at 8, the columns at 16 and the rows at 20. The
  // padding to 128 bytes matters, as the pixels follow directly.
  std::string h =
      "HEAD74" + le16(pack) + le16(bands) + std::string(6, '\0') + le32(columns) + le32(rows);
  return h + std::string(128 - h.size(), '\0');
}

std::string statistics_record(float mean, float sd) {
  // The mean lies at byte 12 and the deviation at 24. Each band has a record of 1152 bytes, so a
  // wrong padding would shift all the bands after the first.
  std::string r =
      "TRAIL74" + std::string(5, '\0') + le_real(mean) + std::string(8, '\0') + le_real(sd);
  return r + std::string(1152 - r.size(), '\0');
}

TEST_F(StreamImagesTest, ErdasLanBandsAreStretchedByTheirStatistics) {
  // Three bands, 8 bits, 4 columns, 2 rows, band b of value v + b.
  const std::array<int, 4> values{60, 61, 100, 140};
  // Rows are stored band after band. Row 0 is the same in all bands; row 1 adds 10 for each band,
  // which is why the colour check looks at row 1.
  std::string lan = head74(0, 3, 4, 2);
  for (int r = 0; r < 2; ++r)
    for (int b = 0; b < 3; ++b)
      for (const int v : values)
        lan += static_cast<char>(v + 10 * b * r);
  test::write_file("t.lan", lan);
  // Drawn before t.sta exists, so the samples show unstretched.
  ASSERT_EQ(IMGDSP(three(3, "t.lan")), drawn);
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(at(c, 1), rgb(values[c], values[c] + 10, values[c] + 20)) << c;

  test::write_file(
      "t.sta", statistics_record(100, 20) + statistics_record(100, 0) + statistics_record(100, 20));
  ASSERT_EQ(IMGDSP(request(3, "t.lan")), drawn);
  // The limits 60 and 140 give a scale of 256 / 80 = 3.2: 61 becomes 3.2, cut to 3, 100 becomes
  // 128, and 140 would be 256 and is held at 255.
  const std::array<int, 4> greys{0, 3, 128, 255};
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(at(c, 0), grey(greys[c])) << c;
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "t.lan", 3, 2, kind_display), 1);
  // Band 2 has a deviation of 0, so both its limits are 100 and there is no width to divide by;
  // the scale comes out as 256 and not as infinity.
  EXPECT_EQ(record.colourTable.stretchScale, 256.0F);
  ASSERT_EQ(imgOpenRgb(record, "t.lan", 3, 1, 2, 3, kind_display), 1);
  EXPECT_EQ(record.colourTable.bandStretchLow, (std::array<std::int32_t, 3>{60, 100, 60}));
  EXPECT_FLOAT_EQ(record.colourTable.bandStretchScale[0], 3.2F);

  MessageCapture messages;
  ImageRequest fourth = request(3, "t.lan");
  fourth.band = 4;
  EXPECT_EQ(IMGDSP(fourth), not_drawn);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Invalid band number, t.lan has 3 band(s)\n"}));
}

TEST_F(StreamImagesTest, ErdasGisImagesTakeTheirTrailerColours) {
  std::string gis = head74(0, 1, 3, 1) + std::string{0, 1, 2};
  test::write_file("t.gis", gis);
  // The colour planes start at byte 128, each with 256 entries. Entry 1 is green 40, red 90, blue
  // 140, so a reader taking the planes as red, green, blue would swap the first two.
  std::string trailer = "TRAIL74" + std::string(121, '\0');
  for (const int plane : {0, 1, 2})  // green, red, blue
    for (int v = 0; v < 256; ++v)
      trailer += static_cast<char>(v == 0 ? 0 : 40 * v + 50 * plane);
  test::write_file("t.TRL", trailer);
  ImageRequest third = request(3, "t.gis");
  // The file has one band, yet asking for band 3 still draws it: for a GIS file the band number is
  // not checked. A three-band opening is refused below.
  third.band = 3;
  ASSERT_EQ(IMGDSP(third), drawn);
  EXPECT_EQ(at(1, 0), rgb(90, 40, 140));
  EXPECT_EQ(at(2, 0), rgb(130, 80, 180));
  ImageRecord record;
  EXPECT_EQ(imgOpenRgb(record, "t.gis", 3, 1, 1, 1, kind_display), -1);

  std::string name;
  imgErdasCompanionName(ErdasFileKind::gis, "t.gis", name);
  EXPECT_EQ(name, "t.TRL");
  EXPECT_EQ(imgErdasFileKind("x.LAN"), ErdasFileKind::lan);
}

TEST_F(StreamImagesTest, ErdasFourBitsAndSixteen) {
  // Five columns of 4 bits, two rows: the even column in the low nibble, rows padded to a byte.
  test::write_file(
      "f.lan", head74(1, 1, 5, 2) + std::string{'\x21', '\x43', '\x05', '\x76', '\x98', '\x0A'});
  ImageRequest window = request(3, "f.lan", 3);
  // Scale 16 with a shift of -48 puts column 3 on canvas columns 0 to 15 and column 4 from 16 on,
  // so the two pixels compared are neighbouring samples.
  window.transform = {16, 0, 0, 1, -48, 0};
  ASSERT_EQ(IMGDSP(window), drawn);
  // Stretched by 256 / 16 through the grey ramp of 16 entries: only the order matters here.
  EXPECT_NE(at(0, 0), at(16, 0));
  ImageRecord record;
  ASSERT_EQ(imgOpen(record, "f.lan", 3, 1, kind_display), 1);
  // No placement runs here, so the window is set by hand. Column 3 is odd and starts in the high
  // nibble: in row 1 the byte 0x98 gives 8 for column 2 and 9 for column 3, and the next byte
  // gives 10.
  record.firstColumn = 3;
  record.windowColumns = 2;
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  imgStartRows(record);
  ASSERT_EQ(record.readRow(record, 1), 0);
  EXPECT_EQ(record.sampleRow8[0], 9);
  EXPECT_EQ(record.sampleRow8[1], 10);
  // Going back from row 1 to row 0 works, unlike in a Sun run stream, where positions only move
  // forward.
  ASSERT_EQ(record.readRow(record, 0), 0);

  // 16 bits in the file's byte order.
  test::write_file("s.lan", head74(2, 1, 2, 1) + le16(0x1234) + le16(0x00FF));
  ASSERT_EQ(imgOpen(record, "s.lan", 3, 1, kind_display), 1);
  record.firstColumn = 0;
  record.windowColumns = 2;
  // Two columns of two bytes each. The same record is used again, so the window left from the
  // 4-bit file has to be replaced before the buffers are allocated.
  record.windowBytes = 4;
  ASSERT_EQ(imgAllocSampleRows(record), 1);
  imgStartRows(record);
  ASSERT_EQ(record.readRow(record, 0), 0);
  EXPECT_EQ(record.sampleRow16[0], 0x1234);
  EXPECT_EQ(record.sampleRow16[1], 0x00FF);
}

TEST_F(StreamImagesTest, ErdasFilesThatCannotBeShown) {
  struct Case {
    std::string name, bytes;
    std::vector<std::string> messages;
  };
  // The suffix decides the file kind, so .img fails although its header is valid. 0x80000000
  // columns do not fit a signed 32-bit number. c.lan has 4 bytes for 16 pixels, and h.gis stops 28
  // bytes before the end of its header.
  const std::vector<Case> cases{
      {"t.img", head74(0, 1, 2, 2) + "abcd", {"Unknown Erdas File Type\n"}},
      {"w.lan",
       head74(0, 1, 0x80000000U, 1) + "ab",
       {"Invalid image size in Erdas header of w.lan\n"}},
      {"c.lan",
       head74(0, 1, 4, 4) + "abcd",
       {"Image file c.lan is shorter than its header says\n"}},
      {"p.lan", head74(3, 1, 2, 1) + "abcd", {"Erdas 3-Bit data not supported\n"}},
      // Files whose 128 bytes are not there or are no header of either form are named.
      {"e.lan", "", {"Image file e.lan has no Erdas header\n"}},
      {"h.gis", head74(0, 1, 2, 2).substr(0, 100), {"Image file h.gis has no Erdas header\n"}},
      {"x.lan", std::string(132, 'x'), {"Image file x.lan has no Erdas header\n"}},
      {"gone.lan", "", {"Image file gone.lan cannot be opened: No such file or directory\n"}},
  };
  for (const Case& c : cases) {
    // gone.lan is never written, so the opening itself fails and the message carries the system's
    // reason.
    if (c.name != "gone.lan") test::write_file(c.name, c.bytes);
    MessageCapture messages;
    EXPECT_EQ(IMGDSP(request(3, c.name)), not_drawn) << c.name;
    EXPECT_EQ(messages.texts(), c.messages) << c.name;
  }
  // The canvas is shared by all the cases, and the empty rectangle leaves no pixel out: not one of
  // the refused files may have drawn anything.
  EXPECT_TRUE(blue_outside(0, 0, 0, 0));
}

}  // namespace
}  // namespace zor::images
