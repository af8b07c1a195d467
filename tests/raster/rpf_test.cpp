/*
 * Decodes frames written by a Python fixture script and compares each pixel with a model of the
 * same picture computed here. A frame is opened in two steps, nitfOpen and then rpfOpenFrame,
 * after which rows are read by number through the lookup tables held in the RpfFrame. Other tests
 * cut, patch or overfill the file's bytes and expect a refusal or a bounded read. The script and
 * the two expected_ functions must describe the same picture, so a change to one needs the same
 * change to the other.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "harness/memory_limit.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "raster/rpf/frames.h"
#include "support/bytes.h"

namespace zor::raster {
namespace {

// ASSERT_EQ may stand here because the function returns void. It ends only this helper, so a test
// whose fixture failed goes on to its own first assertion.
void make_frame(const std::string& path, bool cib = false) {
  std::vector<std::string> command = {
      "python3", test::source_path("tests/raster/fixtures/make_rpf.py").string(), path};
  if (cib) command.push_back("cib");
  const auto outcome = test::run_program(command);
  ASSERT_EQ(outcome.status, 0) << outcome;
}

/// The frame the fixture script describes, worked out pixel by pixel from its rules.
int expected_index(int row, int column) {
  const int subframe = (row / 256) * 6 + column / 256;
  const int code_row = (row / 4) % 64;
  const int k = (column % 256) / 4;
  int code = (subframe * 100 + code_row * 64 + k) % 4096;
  // The first three codes of subframe 0 are fixed, which lets a test name them outright and puts
  // code 5 at columns 8 to 11 of the first four rows.
  if (subframe == 0 && code_row == 0 && k < 3) code = std::array{0x123, 0x456, 5}[std::size_t(k)];
  const int table = row % 4, j = column % 4;
  // With code 5 in table 0 this is the pixel at row 0, column 8, so the first row tested holds an
  // index 215 on purpose.
  if (table == 0 && code == 5 && j == 0) return 215;
  return (code * 7 + table * 3 + j) % 216;
}

// Subframe 7 is absent from the file and index 215 has no colour of its own, so both read as 0 in
// each band. Otherwise the bands are one, two and three times the index, cut to a byte: index 164
// gives 164, 328 % 256 = 72 and 492 % 256 = 236.
int expected_colour(int row, int column, int band) {
  if ((row / 256) * 6 + column / 256 == 7) return 0;
  const int index = expected_index(row, column);
  if (index == 215) return 0;
  return std::array{index, 2 * index, 3 * index}[std::size_t(band)] % 256;
}

TEST(RpfFrames, ReadsTheSectionsAndDecodesColourRows) {
  const test::TempWorkspace workspace;
  make_frame("frame.ntf");
  NitfFile nitf;
  ASSERT_EQ(nitfOpen("frame.ntf", NitfMode::read, nitf), Status::ok);
  RpfFrame frame;
  ASSERT_EQ(rpfOpenFrame(nitf, RpfKind::cadrg, frame), Status::ok);
  // There is one table for each of the four pixel rows under a code, with 4096 records of four
  // values, as many records as 12-bit codes can name.
  ASSERT_EQ(frame.lookup.size(), 4u);
  EXPECT_EQ(frame.lookup[3].values.size(), 4096u * 4);
  EXPECT_EQ(frame.coverage.nw_lat, 45);
  EXPECT_EQ(frame.coverage.lon_interval, 0.002);
  EXPECT_EQ(frame.mask.subframe_mask.size(), 36u);
  EXPECT_EQ(frame.mask.subframe_mask[7], rpf_absent);
  EXPECT_EQ(frame.display.code_bits, 12);

  std::array<std::uint16_t, 64> codes{};
  // The row is counted in pixels, not codes: row 3 still belongs to code row 0, where the fixed
  // codes stand.
  ASSERT_EQ(rpfReadCodeRow(nitf, frame, 0, 3, codes), Status::ok);
  EXPECT_EQ(codes[0], 0x123);
  EXPECT_EQ(codes[1], 0x456);
  // A row beyond the frame is in no code row of it.
  EXPECT_EQ(rpfReadCodeRow(nitf, frame, 0, 1536, codes), Status::failed);

  std::vector<std::uint8_t> planes(3 * 1536);
  // The rows cover the fixed codes through the first and last table (0 and 3), the last row of the
  // top subframes (255), the absent subframe 7 at columns 256 to 511 (260), a middle row of
  // subframes (600) and the end of the frame (1535).
  for (const int row : {0, 3, 255, 260, 600, 1535}) {
    ASSERT_EQ(rpfReadRowColour(nitf, frame, row, {{0, 1, 2}, 3}, planes), Status::ok);
    for (int column = 0; column < 1536; ++column) {
      for (int band = 0; band < 3; ++band) {
        // The planes follow one another in the buffer, 1536 bytes each, in the order of the
        // requested bands.
        ASSERT_EQ(planes[std::size_t(band * 1536 + column)], expected_colour(row, column, band))
            << row << " " << column << " " << band;
      }
    }
  }
  // Other bytes of the colour records, in another order.
  ASSERT_EQ(rpfReadRowColour(nitf, frame, 9, {{2, 0, 0}, 1}, planes), Status::ok);
  EXPECT_EQ(planes[300], expected_colour(9, 300, 2));
  EXPECT_EQ(rpfReadRowColour(nitf, frame, 9, {{4, 0, 0}, 1}, planes), Status::failed);
  EXPECT_EQ(rpfReadRowColour(nitf, frame, 1536, {{0, 1, 2}, 3}, planes), Status::failed);
  // One byte less than the 1536 pixels of a row.
  std::vector<std::uint8_t> short_row(1535);
  EXPECT_EQ(rpfReadRowGrey(nitf, frame, 0, short_row), Status::failed);
}

TEST(RpfFrames, RefusesDamagedFrames) {
  const test::TempWorkspace workspace;
  make_frame("frame.ntf");
  const auto bytes = test::read_file("frame.ntf");
  NitfFile nitf;
  RpfFrame frame;
  // Cut short inside the compression tables, and with a code beyond every table.
  test::write_file("cut.ntf", bytes.substr(0, bytes.size() - 250000));
  ASSERT_EQ(nitfOpen("cut.ntf", NitfMode::read, nitf), Status::ok);
  EXPECT_EQ(rpfOpenFrame(nitf, RpfKind::cadrg, frame), Status::failed);
  static_cast<void>(nitfClose(nitf));
  // Opening succeeds because the tables are whole. The codes are read only with their row, so the
  // loss shows at row 1535, whose codes lie at the end of the file.
  test::write_file("cut.ntf", bytes.substr(0, bytes.size() - 100));
  ASSERT_EQ(nitfOpen("cut.ntf", NitfMode::read, nitf), Status::ok);
  ASSERT_EQ(rpfOpenFrame(nitf, RpfKind::cadrg, frame), Status::ok);
  std::vector<std::uint8_t> planes(3 * 1536);
  EXPECT_EQ(rpfReadRowColour(nitf, frame, 1535, {{0, 1, 2}, 3}, planes), Status::failed);
  // Shrinking the table in memory makes the codes of the intact first row too large for it: 0x123
  // is 291, and only records 0 to 3 remain.
  frame.lookup[0].records = 4;
  EXPECT_EQ(rpfReadRowColour(nitf, frame, 0, {{0, 1, 2}, 3}, planes), Status::failed);
  static_cast<void>(nitfClose(nitf));
  // A coverage whose north-west latitude is not a number places the frame nowhere.
  std::string corner(16, '\0');
  store(corner.data(), 45.0, std::endian::big);
  store(corner.data() + 8, -120.0, std::endian::big);
  std::string nowhere = bytes;
  const auto at = nowhere.find(corner);
  ASSERT_NE(at, std::string::npos);
  store(nowhere.data() + at, std::numeric_limits<double>::quiet_NaN(), std::endian::big);
  test::write_file("nowhere.ntf", nowhere);
  ASSERT_EQ(nitfOpen("nowhere.ntf", NitfMode::read, nitf), Status::ok);
  EXPECT_EQ(rpfOpenFrame(nitf, RpfKind::cadrg, frame), Status::failed);
  static_cast<void>(nitfClose(nitf));
}

// Every count, length and offset of the frame's sections made huge or zero in turn: the frame is
// refused or read, within 256 MB.
TEST(RpfFrames, DamagedCountsAndOffsetsStayWithinTheFrame) {
  const test::TempWorkspace workspace;
  make_frame("frame.ntf");
  const auto bytes = test::read_file("frame.ntf");
  const std::size_t body = bytes.find("RPFIMG") + 11;
  // The patterns contain NUL bytes, at which a plain literal would end, so their lengths are
  // passed along.
  const std::size_t compression = bytes.find(std::string("\0\1\0\4\0\0\0\0\0\x0A\0\x0E", 12));
  const std::size_t mask = bytes.find(std::string("\0\4\0\0\0\x08\xD7", 7));
  ASSERT_NE(compression, std::string::npos);
  ASSERT_NE(mask, std::string::npos);
  // (position, width) of each word: the location section and its five records, the colour
  // tables, the compression section with its first lookup table, and the mask.
  std::vector<std::pair<std::size_t, std::size_t>> words{{body, 2},
                                                         {body + 2, 4},
                                                         {body + 6, 2},
                                                         {body + 8, 2},
                                                         {body + 10, 4},
                                                         {body + 160, 1},
                                                         {body + 161, 1},
                                                         {body + 174, 4},
                                                         {body + 182, 4},
                                                         {body + 186, 1},
                                                         {body + 187, 2},
                                                         {compression + 2, 2},
                                                         {compression + 4, 2},
                                                         {compression + 10, 2},
                                                         {compression + 14, 4},
                                                         {compression + 18, 2},
                                                         {compression + 20, 2},
                                                         {compression + 22, 4},
                                                         {mask, 2},
                                                         {mask + 2, 2},
                                                         {mask + 4, 2},
                                                         {mask + 7, 4}};
  // The five records start at body + 14 and are 10 bytes long, with two 4-byte words at 2 and 6.
  // Record 1 gives body + 26 and body + 30. Together with the 22 words above, that makes 32 words
  // and, with three fills, 96 damaged files.
  for (std::size_t record = 0; record < 5; ++record)
    for (const std::size_t at : {2, 6})
      words.push_back({body + 14 + 10 * record + at, 4});
  for (const auto& [at, width] : words) {
    // Bytes of 0xFF give the largest unsigned value, or -1 if it is taken as signed. Bytes of 0x7F
    // give a large number that stays positive either way.
    for (const char fill : {'\xFF', '\0', '\x7F'}) {
      std::string damaged = bytes;
      damaged.replace(at, width, std::string(width, fill));
      test::write_file("damaged.ntf", damaged);
      // The lambda captures nothing, so the damaged bytes reach it through a file of fixed name.
      // It returns 0 for a refusal at any stage and 1 when both the first and the last row were
      // read; any other end fails the test.
      const test::LimitedEnd end = test::run_within_memory([] {
        NitfFile nitf;
        if (nitfOpen("damaged.ntf", NitfMode::read, nitf) != Status::ok) return 0;
        RpfFrame frame;
        std::vector<std::uint8_t> planes(3 * 1536);
        const bool read = rpfOpenFrame(nitf, RpfKind::cadrg, frame) == Status::ok &&
                          rpfReadRowColour(nitf, frame, 0, {{0, 1, 2}, 3}, planes) == Status::ok &&
                          rpfReadRowColour(nitf, frame, 1535, {{0, 1, 2}, 3}, planes) == Status::ok;
        static_cast<void>(nitfClose(nitf));
        return read ? 1 : 0;
      });
      EXPECT_TRUE(end == test::LimitedEnd::returned(0) || end == test::LimitedEnd::returned(1))
          << at << " " << width << " " << int(fill) << ": " << end;
    }
  }
}

TEST(RpfFrames, ReadsCibFramesAsOneGreyPlane) {
  const test::TempWorkspace workspace;
  make_frame("frame.cib", true);
  NitfFile nitf;
  ASSERT_EQ(nitfOpen("frame.cib", NitfMode::read, nitf), Status::ok);
  RpfFrame frame;
  ASSERT_EQ(rpfOpenFrame(nitf, RpfKind::cib, frame), Status::ok);
  // One set of tables for each subframe of the 6 × 6 frame.
  EXPECT_EQ(frame.description.subframe_tables, 36);
  std::vector<std::uint8_t> plane(1536);
  ASSERT_EQ(rpfReadRowGrey(nitf, frame, 260, plane), Status::ok);
  // The grey value is the index itself, since band 0 is multiplied by 1 and an index stays below
  // 216. Row 260 also crosses the absent subframe 7, which reads as 0 here too.
  for (int column = 0; column < 1536; ++column)
    ASSERT_EQ(plane[std::size_t(column)], expected_colour(260, column, 0)) << column;
}

}  // namespace
}  // namespace zor::raster
