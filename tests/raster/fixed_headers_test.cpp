/*
 * Checks the readers of three headers with fixed layouts: Sun raster, Impell and Erdas. The Sun
 * file comes from pnmtorast, while the others are laid out byte by byte to pin down offsets and
 * byte order. For Erdas the tests also go back from the parsed header to bytes, where both forms
 * end up as the little-endian one.
 */
#include "raster/headers/fixed_headers.h"

#include <string>

#include <gtest/gtest.h>

#include "harness/program.h"
#include "harness/workspace.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

TEST(FixedHeaders, ReadsTheSunRasterHeaderThePictureToolsWrite) {
  const test::TempWorkspace workspace;
  // More colours than a colour map holds, so that the file is 24 bits deep.
  std::string ppm = "P6\n300 200\n255\n";
  for (int pixel = 0; pixel < 300 * 200; ++pixel) {
    for (const int colour : {pixel % 256, pixel / 256 % 256, pixel % 7})
      ppm += char(colour);
  }
  test::write_file("pic.ppm", ppm);
  const test::Outcome run = test::run_program({"pnmtorast", "pic.ppm"});
  ASSERT_EQ(run.status, 0) << run;
  test::write_file("pic", run.out);
  const auto header = sunReadHeader("pic");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->magic, 0x59A66A95u);
  EXPECT_EQ(header->width, 300u);
  EXPECT_EQ(header->height, 200u);
  EXPECT_EQ(header->depth, 24u);
  // The Sun header is eight 32-bit fields, 32 bytes in all, so 31 is the longest cut that must
  // fail.
  test::write_file("cut", run.out.substr(0, 31));
  EXPECT_FALSE(sunReadHeader("cut"));
  EXPECT_FALSE(sunReadHeader("absent"));
}

TEST(FixedHeaders, ReadsImpellSizesBigEndian) {
  const test::TempWorkspace workspace;
  // High bytes come first: 01 02 is 258 rows and 00 30 is 48 columns. The explicit length keeps
  // the zero byte in the string.
  test::write_file("run.rlc", std::string("\x01\x02\x00\x30", 4));
  const auto header = impellReadHeader("run.rlc");
  ASSERT_TRUE(header);
  EXPECT_EQ(header->rows, 0x102);
  EXPECT_EQ(header->columns, 0x30);
  test::write_file("run.rlc", std::string("\x01\x02\x00", 3));
  EXPECT_FALSE(impellReadHeader("run.rlc"));
}

/// A 128-byte header laid out as a script lays it out: size at 16, start at 24, map type at 88,
/// cell size at 120, in the form's byte order.
std::string erdas_bytes(std::string_view start, bool head74, std::int16_t map_type = 2) {
  std::string bytes(start);
  // Pads the signature with zeros to the full header; shorter signatures, such as "HEAD7", are
  // thus followed by a zero byte.
  bytes.resize(128, '\0');
  const auto order = head74 ? std::endian::little : std::endian::big;
  store(bytes.data() + 8, std::int16_t{3}, order);
  // The forms differ in more than byte order: HEAD74 has integer sizes and a real start, the other
  // has real sizes and an integer start. Mixing them up would give wildly wrong numbers, not an
  // error.
  if (head74) {
    store(bytes.data() + 16, std::int32_t{512}, order);
    store(bytes.data() + 20, std::int32_t{256}, order);
    store(bytes.data() + 24, 1.5f, order);
  } else {
    store(bytes.data() + 16, 512.0f, order);
    store(bytes.data() + 20, 256.0f, order);
    store(bytes.data() + 24, std::int32_t{7}, order);
  }
  store(bytes.data() + 88, map_type, order);
  store(bytes.data() + 112, 1000.0f, order);
  store(bytes.data() + 120, 30.0f, order);
  // A mark in a byte that none of the checked fields covers, so that the writing test can tell
  // whether such bytes survive.
  bytes[100] = 'k';
  return bytes;
}

TEST(FixedHeaders, ReadsBothErdasFormsInTheirByteOrders) {
  for (const bool head74 : {true, false}) {
    const auto header = erdasParseHeader(erdas_bytes(head74 ? "HEAD74" : "HEADER", head74));
    ASSERT_TRUE(header) << head74;
    EXPECT_EQ(header->form, head74 ? ErdasForm::head74 : ErdasForm::header);
    EXPECT_EQ(header->bands, 3);
    EXPECT_EQ(header->columns, 512);
    EXPECT_EQ(header->rows, 256);
    EXPECT_EQ(header->x_start, head74 ? 1.5 : 7);
    EXPECT_EQ(header->map_type, 2);
    EXPECT_EQ(header->map_x, 1000.0f);
    EXPECT_EQ(header->cell_width, 30.0f);
  }
  // Signatures are matched exactly: one character short, in lower case, or with another last
  // digit, they are refused.
  for (const auto* start : {"HEAD7", "header", "HEAD75"}) {
    EXPECT_FALSE(erdasParseHeader(erdas_bytes(start, true))) << start;
  }
  EXPECT_FALSE(erdasParseHeader(erdas_bytes("HEAD74", true).substr(0, 127)));
}

TEST(FixedHeaders, WritesTheLittleEndianFormKeepingOtherBytes) {
  auto header = erdasParseHeader(erdas_bytes("HEADER", false));
  ASSERT_TRUE(header);
  const auto bytes = erdasHeaderToFile(*header);
  ASSERT_TRUE(bytes);
  // The source is big-endian, so equality here proves that sizes, map fields and cell size were
  // all converted, while the mark at byte 100 stayed as it was.
  auto expected = erdas_bytes("HEAD74", true);
  // The start, an integer in the other form, becomes a real.
  store(expected.data() + 24, 7.0f, std::endian::little);
  EXPECT_EQ(*bytes, expected);
  // The little-endian form stores rows as a 32-bit integer, which can't hold 1e30. The writer must
  // refuse instead of storing a wrong count.
  header->rows = 1e30;
  EXPECT_FALSE(erdasHeaderToFile(*header));
}

}  // namespace
}  // namespace zor::raster
