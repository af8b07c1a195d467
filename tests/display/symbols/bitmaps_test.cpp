/*
 * Checks three layers of bitmap handling: files read into rows padded to four bytes with the
 * leftmost pixel in the high bit, records edited in memory, and a table of patterns fetched at a
 * requested size. The file tests write their input to a scratch directory and compare result codes
 * and bytes; one takes its expected bits from a Python script. The record and pattern tests need
 * no files, but the pattern table is shared state that must be allocated before use and freed
 * afterwards.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "display/symbols/bitmap_files.h"
#include "display/symbols/patterns.h"
#include "harness/program.h"
#include "harness/workspace.h"
#include "support/bitmap/bitmap.h"

namespace zor::symbols {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running side by side out of each other's directory.
    // Within one program the tests run in turn, so one name is enough.
    dir_ = fs::temp_directory_path() / ("bitmaps." + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, std::string_view text) {
    const fs::path path = dir_ / name;
    // Binary mode keeps newline and zero bytes as given. The stream is a temporary, so the file is
    // flushed and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string dir_name() const { return dir_.string(); }
  fs::path dir_;
};

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFFU);
  // The shift binds tighter than the mask, so 0x0128 is written as 0x28 and then 0x01.
  s += static_cast<char>(v >> 8U & 0xFFU);
}
void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFFU);
  put16(s, v >> 16U);
}

/// A BMP of the 40-byte header: palette black then white, `rows` bottom row first.
std::string bmp(int width, int height, int bits, std::string_view rows,
                std::uint32_t image_size = 0, std::uint32_t pixels_early = 0) {
  std::string s = "BM";
  // Four bytes for each of 2^bits colours: 8 bytes at depth 1, 64 at depth 4.
  const std::uint32_t palette = 4U << static_cast<unsigned>(bits);
  put32(s, 54 + palette + static_cast<std::uint32_t>(rows.size()));
  put32(s, 0);
  // Pixels normally start after 14 + 40 header bytes and the palette, at 62 for depth 1. A nonzero
  // pixels_early moves the stated offset back into the palette while the rows stay where they are.
  put32(s, 54 + palette - pixels_early);
  put32(s, 40);
  put32(s, static_cast<std::uint32_t>(width));
  put32(s, static_cast<std::uint32_t>(height));
  put16(s, 1);
  put16(s, static_cast<unsigned>(bits));
  put32(s, 0);
  put32(s, image_size);
  put32(s, 0), put32(s, 0), put32(s, 0), put32(s, 0);
  for (std::uint32_t i = 0; i < palette / 4; ++i) {
    const char level = i == 0 ? '\0' : '\xFF';
    // The braces append four separate characters, so the zero bytes are kept; a C string would end
    // at the first one.
    s += {level, level, level, '\0'};
  }
  s += rows;
  return s;
}

TEST_F(BitmapFiles, EveryFormatGivesThePbmBitsOfTheXBitmaps) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator("/usr/include/X11/bitmaps")) {
    std::ifstream in(entry.path());
    std::string first;
    std::getline(in, first);
    const auto at = first.find("_width ");
    if (!first.starts_with("#define") || at == std::string::npos) continue;
    const int width = std::atoi(first.c_str() + at + 7);
    // Widths above 256 are left out because the reader may refuse them as too large, as it does
    // 300.
    if (width % 16 != 0 || width > 256) continue;
    // The script leaves the same picture in the scratch directory in four other formats and prints
    // the width, the height and the rows in hexadecimal. The next bitmap overwrites those files,
    // so they must be read within this pass.
    const auto run = test::run_program(
        {"/usr/bin/python3", test::source_path("tests/display/symbols/bitmap_judge.py").string(),
         entry.path().string(), dir_name()});
    ASSERT_EQ(run.status, 0) << run;
    std::istringstream judged(run.out);
    int w = 0, h = 0;
    judged >> w >> h;
    Bytes want;
    for (std::string row; judged >> row;) {
      for (std::size_t i = 0; i < row.size(); i += 2)
        want.push_back(static_cast<std::uint8_t>(std::stoi(row.substr(i, 2), nullptr, 16)));
    }
    for (const std::string& path :
         {entry.path().string(), (dir_ / "icon").string(), (dir_ / "win.bmp").string(),
          (dir_ / "os2.bmp").string(), (dir_ / "picture").string()}) {
      const BitmapFile file = bitmap_read_file(path);
      ASSERT_EQ(file.result, BitmapFileResult::read) << path << " of " << entry.path();
      EXPECT_EQ(file.width, w) << path;
      EXPECT_EQ(file.height, h) << path;
      EXPECT_EQ(file.bytes, want) << path << " of " << entry.path();
    }
    ++files;
  }
  // Without a floor on the count, a filter that skipped every bitmap would pass unnoticed.
  EXPECT_GE(files, 10);
}

TEST_F(BitmapFiles, XBitmapRowsArePaddedAndBitsReversed) {
  const BitmapFile file =
      bitmap_read_file(write("a.xbm",
                             "#define a_width 12\n#define a_height 2\nstatic char a_bits[] = {\n"
                             "0x01, 0x0f, 0xff,\n 0x08};\n"));
  ASSERT_EQ(file.result, BitmapFileResult::read);
  // Twelve pixels take two file bytes a row, padded here to four. The file holds the leftmost
  // pixel in the low bit, so 0x01 turns into 0x80 and 0x08 into 0x10.
  EXPECT_EQ(file.bytes, (Bytes{0x80, 0xF0, 0, 0, 0xFF, 0x10, 0, 0}));
}

TEST_F(BitmapFiles, DamagedFilesEndWithAResult) {
  struct Case {
    const char* name;
    std::string text;
    BitmapFileResult want;
  };
  const std::string x_head = "#define a_width 8\n#define a_height 1\nstatic char a_bits[] = {\n";
  // Each text breaks one rule. For example, an 8 x 1 bitmap needs exactly one byte, so two or none
  // are refused; 0x1FFFF does not fit a 16-bit item; cut.bmp has 10 of the 16 bytes that four
  // padded rows need; inside.bmp puts its pixels at 54, before the palette ends at 62.
  const Case cases[] = {
      {"extra.xbm", x_head + "0x01, 0x02 };\n", BitmapFileResult::bad_pixels},
      {"short.xbm", x_head + "};\n", BitmapFileResult::bad_pixels},
      {"token.xbm", x_head + "0x0g };\n", BitmapFileResult::bad_pixels},
      {"short_items.xbm", x_head + "0x0101 };\n", BitmapFileResult::bad_pixels},
      {"wide.xbm", "#define a_width 300\n#define a_height 1\n", BitmapFileResult::too_large},
      {"narrow.xbm", "#define a_width 7\n#define a_height 1\n", BitmapFileResult::bad_header},
      {"wide.pic", "!\n300 2 2\n#\n.\n", BitmapFileResult::too_large},
      {"colours.pic", "!\n8 1 3\n#\n.\n", BitmapFileResult::unsupported},
      {"one.pic", "!\n8 1 1\n#\n.\n", BitmapFileResult::bad_pixels},
      {"char.pic", "!\n8 1 2\n#\n.\n#..x....\n", BitmapFileResult::bad_pixels},
      {"more.pic", "!\n8 1 2\n#\n.\n#.......\n#.......\n", BitmapFileResult::bad_pixels},
      {"wide.icon", "/* Format_version=1, Width=1000, Height=16, Depth=1\n */\n",
       BitmapFileResult::too_large},
      {"deep.icon", "/* Format_version=1, Width=16, Height=16, Depth=8\n */\n",
       BitmapFileResult::unsupported},
      {"item.icon", "/* Format_version=1, Width=16, Height=1, Depth=1\n */\n\t0x1FFFF\n",
       BitmapFileResult::bad_pixels},
      {"wide.bmp", bmp(300, 1, 1, std::string(40, '\0')), BitmapFileResult::too_large},
      {"seven.bmp", bmp(7, 1, 1, std::string(4, '\0')), BitmapFileResult::bad_header},
      {"four.bmp", bmp(8, 1, 4, std::string(4, '\0')), BitmapFileResult::unsupported},
      {"no_depth.bmp", bmp(8, 1, 0, std::string(4, '\0')), BitmapFileResult::bad_header},
      {"cut.bmp", bmp(8, 4, 1, std::string(10, '\0')), BitmapFileResult::bad_pixels},
      {"inside.bmp", bmp(8, 1, 1, std::string(8, '\0'), 0, 8), BitmapFileResult::bad_header},
      {"other", "P4\n8 1\n", BitmapFileResult::bad_header},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bitmap_read_file(write(c.name, c.text)).result, c.want) << c.name;
  EXPECT_EQ(bitmap_read_file((dir_ / "missing").string()).result, BitmapFileResult::cannot_open);
}

TEST_F(BitmapFiles, BmpRowsComeFromTheDataOffsetWhateverTheImageSize) {
  // Bottom row 0x0F, top row 0xF0; colour 0 is black, so set bits mark colour 0.
  const std::string rows = std::string("\x0F\0\0\0", 4) + std::string("\xF0\0\0\0", 4);
  for (const std::uint32_t size : {0U, 8U, 1000000000U}) {
    const BitmapFile file = bitmap_read_file(write("a.bmp", bmp(8, 2, 1, rows, size)));
    ASSERT_EQ(file.result, BitmapFileResult::read) << size;
    // The result only looks like the file's order. The top row, 0xF0, comes first and is inverted
    // to 0x0F, then the bottom row 0x0F becomes 0xF0. Inverting would also set the padding bytes,
    // so they are cleared.
    EXPECT_EQ(file.bytes, (Bytes{0x0F, 0, 0, 0, 0xF0, 0, 0, 0})) << size;  // fill bits cleared
  }
}

TEST(Bitmaps, RecordOperations) {
  BitmapRecord record;
  EXPECT_EQ(bitmap_init(record, 33, 2, 4), 0);
  // 33 pixels need 5 bytes, which alignment to 4 raises to 8.
  EXPECT_EQ(record.row_bytes, 8);
  EXPECT_TRUE(record.owns());
  EXPECT_EQ(bitmap_init(record, 33, 2, 3), 2);
  EXPECT_EQ(bitmap_init(record, 0, 2, 1), 1);
  Bytes row{0xA0};  // pixels 0 and 2 of a 4-pixel row
  BitmapRecord lent;
  ASSERT_EQ(bitmap_init(lent, 4, 1, 1, row), 0);
  EXPECT_FALSE(lent.owns());
  ASSERT_EQ(bitmap_scale(lent, 4, 8, 2), 0);
  EXPECT_TRUE(lent.owns());
  // Doubling both ways turns 1010 into 11001100 and repeats the row, giving two bytes of 0xCC. The
  // result no longer fits the one lent byte, so the record now owns its pixels.
  EXPECT_EQ(Bytes(lent.pixels.begin(), lent.pixels.end()), (Bytes{0xCC, 0xCC}));
  EXPECT_EQ(bitmap_scale(lent, 8, 4097, 1), 1);
  // The refused scale just before leaves a record that can still be freed; a second free answers
  // 1.
  EXPECT_EQ(bitmap_free(lent), 0);
  EXPECT_EQ(bitmap_free(lent), 1);
}

TEST(Bitmaps, MarginsPaddingAndBold) {
  Bytes rows{0x00, 0x00, 0x10, 0x00, 0x00, 0x00};  // 16 x 3, one pixel at column 3, row 1
  BitmapRecord record;
  ASSERT_EQ(bitmap_init(record, 16, 3, 2, rows), 0);
  const auto margins = bitmap_margins(record, Ink::set_bits);
  ASSERT_TRUE(margins);
  EXPECT_EQ(*margins, (Margins{3, 12, 1, 1}));
  Margins enough = *margins;
  // The margins passed in are the present ones. All are at least 1, so there is nothing to add and
  // the answer is -1.
  EXPECT_EQ(bitmap_pad(record, Ink::set_bits, 1, enough), -1);
  ASSERT_EQ(bitmap_bold(record, Ink::set_bits, 1), 0);
  // Bold works in place on the lent bytes: the pixel at column 3 spreads to columns 2 to 4, 0x38,
  // in all three rows.
  EXPECT_EQ(rows, (Bytes{0x38, 0x00, 0x38, 0x00, 0x38, 0x00}));
  Margins wanted = *bitmap_margins(record, Ink::set_bits);
  ASSERT_EQ(bitmap_pad(record, Ink::set_bits, 4, wanted), 0);
  // On return the margins hold the pixels added, not the resulting margins.
  EXPECT_EQ(wanted, (Margins{16, 0, 4, 4}));  // 2 pixels short: one byte, raised to 2
  EXPECT_EQ(record.row_bytes, 4);
  EXPECT_EQ(record.rows, 11);
  // Four new rows and two new bytes lie before the old first byte, which therefore moves to row 4,
  // byte 2.
  EXPECT_EQ(record.pixels[4 * 4 + 2], 0x38);
  EXPECT_EQ(bitmap_bold(record, Ink::set_bits, 0), 2);
  BitmapRecord blank;
  ASSERT_EQ(bitmap_init(blank, 8, 2, 1), 0);
  EXPECT_FALSE(bitmap_margins(blank, Ink::set_bits));
  bitmap_invert(blank);
  EXPECT_FALSE(bitmap_margins(blank, Ink::clear_bits));
}

TEST(Patterns, SlotsAndSizesAreChecked) {
  Bytes buffer(64);
  int width = 0, height = 0;
  EXPECT_EQ(pat_get(1, 0, width, height, buffer), 1);
  pat_table_alloc(4);
  const Bytes bits{0xA0, 0, 0, 0, 0x50, 0, 0, 0};  // 4 x 2
  // Slots count from 1, so with four allocated both 0 and 5 are refused.
  EXPECT_EQ(pat_define(0, 4, 2, bits), 2);
  EXPECT_EQ(pat_define(5, 4, 2, bits), 2);
  EXPECT_EQ(pat_get(2, 0, width, height, buffer), 2);
  ASSERT_EQ(pat_define(2, 4, 2, bits), 0);
  // Width and height go in as the wanted size and come back as the size delivered; 0 by 0 asks for
  // the pattern's own size.
  ASSERT_EQ(pat_get(2, 0, width, height, buffer), 0);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), bits);
  width = 0, height = 5;
  EXPECT_EQ(pat_get(2, 0, width, height, buffer), 3);
  // The reference forms answer the same statuses.
  EXPECT_EQ(PATDEF(5, 4, 2, bits), 2);
  EXPECT_EQ(PATGET(2, 0, width, height, buffer), 3);
  width = 8, height = 4;
  ASSERT_EQ(pat_get(2, packed_rows | low_bit_first, width, height, buffer), 0);
  // At twice the size, 1010 becomes 11001100, which is 0x33 with the low bit first; 0101 gives
  // 0xCC. Each row appears twice, and packing leaves one byte a row.
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0x33, 0x33, 0xCC, 0xCC}));
  width = 64, height = 64;
  EXPECT_EQ(pat_get(2, 0, width, height, buffer), 4);  // 512 bytes into 64
  width = -8, height = 4;
  EXPECT_EQ(pat_get(2, 0, width, height, buffer), 4);
  pat_table_free();
  EXPECT_EQ(pat_define(2, 4, 2, bits), 1);
}

}  // namespace
}  // namespace zor::symbols
