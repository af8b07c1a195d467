// The tile table over bitmap files in the working directory and the installation, with its
// records in the graphics file read back by an independent reader, the workstation's pattern
// table, and the tile primitives' settings.

#include "display/symbols/tiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "display/kernel/colours.h"
#include "display/kernel/device_table.h"
#include "display/kernel/entry.h"
#include "display/kernel/fills.h"
#include "display/kernel/lines.h"
#include "display/kernel/modelling.h"
#include "display/kernel/pen.h"
#include "display/kernel/tiles.h"
#include "display/kernel/unit_state.h"
#include "display/kernel/viewing.h"
#include "display/kernel_fixture.h"
#include "display/maps/shade_table.h"
#include "display/symbols/bitmap_files.h"
#include "display/symbols/installation.h"
#include "display/symbols/patterns.h"
#include "display/symbols/shade_drawing.h"
#include "harness/program.h"
#include "zorlib/graphics_files/graphics_files.h"

namespace zor::drawing::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

/// An X bitmap of 16 × 8 pixels, two bytes a row, the leftmost pixel in the low bit.
void write_xbm(const std::string& path, const std::vector<int>& bytes) {
  // The header always states 16 by 8, so a caller has to pass exactly sixteen values, two for each
  // of the eight rows.
  std::ofstream out(path);
  out << "#define t_width 16\n#define t_height 8\nstatic char t_bits[] = {\n";
  // The last byte closes the brace instead of adding a comma, so an empty vector would leave the
  // array unfinished.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out << "0x" << std::hex << bytes[i] << (i + 1 < bytes.size() ? ", " : "};\n");
}

/// The big-endian words of such a bitmap as the file's reader keeps it: the leftmost pixel in
/// the high bit, rows padded to four bytes.
std::vector<std::string> big_endian_words(const std::vector<int>& bytes) {
  // Mirrors the eight bits of a byte: bit 0 moves to 0x80 and bit 7 to 0x01, so 0x01 becomes 0x80
  // and 0x0f becomes 0xf0.
  const auto reversed = [](int b) {
    int r = 0;
    for (int i = 0; i < 8; ++i)
      if ((b >> i) & 1) r |= 0x80 >> i;
    return r;
  };
  std::vector<std::string> words;
  for (std::size_t row = 0; row + 1 < bytes.size(); row += 2) {
    // Sixteen pixels fill only the upper two bytes and the lower two stay zero as padding. The
    // shifts are done unsigned, and the word is then made signed because the records are compared
    // as signed decimals: the row 0xff, 0xff gives 0xffff0000, written as -65536.
    const auto word =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(reversed(bytes[row])) << 24 |
                                  static_cast<std::uint32_t>(reversed(bytes[row + 1])) << 16);
    words.push_back(std::to_string(word));
  }
  return words;
}

// The rows of 0x01 and 0x10 change when their bits are mirrored, so a tile stored in the wrong bit
// order fails the comparisons.
const std::vector<int> brick{0xff, 0xff, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                             0xff, 0xff, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
const std::vector<int> brick2{0x0f, 0xf0, 0x0f, 0xf0, 0x0f, 0xf0, 0x0f, 0xf0,
                              0xf0, 0x0f, 0xf0, 0x0f, 0xf0, 0x0f, 0xf0, 0x0f};
// Each of these bytes is its own mirror image, so this bitmap tells tile 1 apart from the others
// but cannot show a wrong bit order.
const std::vector<int> missing{0x81, 0x81, 0x42, 0x42, 0x24, 0x24, 0x18, 0x18,
                               0x18, 0x18, 0x24, 0x24, 0x42, 0x42, 0x81, 0x81};

// Gives each test an installation of its own under the working directory, holding the bitmap for
// missing tiles, and two good bitmaps and a bad one beside it. The tests count on the first bitmap
// found becoming tile 2.
class Tiles : public KernelTest {
 protected:
  Tiles() {
    symbols::install_symbol_hooks();
    const std::filesystem::path home = std::filesystem::current_path() / "home";
    std::filesystem::create_directories(home / "share/zor/symbols");
    write_xbm((home / "share/zor/symbols/NOTFOUND.BMP").string(), missing);
    setenv("ZORHOME", home.c_str(), 1);
    write_xbm("BRICK", brick);
    write_xbm("BRICK2", brick2);
    // This file exists but gives neither a size nor any bits, so it tests a failed read rather
    // than a failed search.
    std::ofstream("BROKEN") << "#define nothing\n";
    maps::CSHTCL();
  }
  ~Tiles() override { unsetenv("ZORHOME"); }
};

// A failed run is reported but does not stop the test, so callers assert the number of lines
// before they index them.
std::vector<std::string> records(const std::string& file) {
  const auto run = zor::test::run_program(
      {"/usr/bin/python3", zor::test::source_path("tests/display/graphics_file.py").string(), file,
       "--values"});
  EXPECT_EQ(run.status, 0) << run;
  return zor::test::lines_of(run.out);
}

// The 12 agrees with the integers that follow the 0: the tile number, 16, 8, 8 and the eight row
// words.
std::string tile_record(int tile, const std::vector<int>& bytes) {
  std::string line = "919 12 0 " + std::to_string(tile) + " 16 8 8";
  for (const std::string& word : big_endian_words(bytes))
    line += " " + word;
  return line;
}

TEST_F(Tiles, NamesFindTheirFilesOnceAndEveryMissingOneIsTileOne) {
  ASSERT_EQ(create_graphics_file("tiles.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  std::vector<std::int32_t> found;
  for (const char* name : {"brick", "BRICK", "BRICK2  ", "NOSUCH", "NOSUCH2", "BROKEN", "../BRICK",
                           "/etc/passwd", "sub/../BRICK"}) {
    found.push_back(symbols::CSHTLD(name));
  }
  // Case and trailing blanks do not matter, so the first two names share tile 2. Names with a path
  // give tile 1 even where a file stands at that path.
  EXPECT_THAT(found, ElementsAre(2, 2, 3, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(maps::tile_table().in_use, 3);
  EXPECT_EQ(maps::tile_table().next_free, 4);
  MOVE(1, 1);
  DRAW(2, 2);
  CLOCAP();
  const auto lines = records("tiles.gra");
  ASSERT_GE(lines.size(), 3U);
  // Records follow the order of loading, not the tile numbers: tile 1 comes last because the first
  // missing name is asked for after both bricks.
  EXPECT_EQ(lines[0], tile_record(2, brick));
  EXPECT_EQ(lines[1], tile_record(3, brick2));
  EXPECT_EQ(lines[2], tile_record(1, missing));
  EXPECT_THAT(lines[3], StartsWith("110 "));
}

TEST_F(Tiles, AFullTableWarnsAndAnUnreadableMissingTileIsNone) {
  // Without this file there is no tile to fall back on, so a name that is not found gives 0
  // instead of 1.
  std::filesystem::remove("home/share/zor/symbols/NOTFOUND.BMP");
  EXPECT_EQ(symbols::CSHTLD("NOSUCH"), 0);
  EXPECT_FALSE(maps::tile_table().not_found_loaded);
  // A 300-pixel-wide bitmap is beyond the reader: the missing tile, which cannot be read either.
  {
    std::ofstream wide("WIDE");
    wide << "#define w_width 300\n#define w_height 1\nstatic char w_bits[] = {";
    for (int i = 0; i < 38; ++i)
      wide << "0x00,";
    wide << "0x00};\n";
  }
  EXPECT_EQ(symbols::CSHTLD("WIDE"), 0);
  // Numbering starts at 2 although tile 1 was never loaded: its place stays reserved, and the
  // failed names above have used up no number.
  for (int i = 2; i <= maps::tile_count; ++i) {
    const std::string name = "T" + std::to_string(i);
    write_xbm(name, brick);
    ASSERT_EQ(symbols::CSHTLD(name), i);
  }
  EXPECT_EQ(maps::tile_table().next_free, -1);
  // BRICK is a readable file, but no place is left for it. T57 is still found below, since a name
  // already in the table needs no new place.
  EXPECT_EQ(symbols::CSHTLD("BRICK"), 0);
  EXPECT_EQ(symbols::CSHTLD("T57"), 57);
}

TEST_F(Tiles, TheInstalledMissingTileIsAReadableBitmap) {
  const symbols::BitmapFile file =
      symbols::bitmap_read_file(zor::test::source_path("share/symbols/NOTFOUND.BMP").string());
  EXPECT_EQ(file.result, symbols::BitmapFileResult::read);
  EXPECT_EQ(file.width, 16);
  EXPECT_EQ(file.height, 16);
}

TEST_F(Tiles, TheWorkstationKeepsTheTileAsAPatternWidthFirst) {
  WindowRecorder window;
  symbols::install_symbol_hooks();
  symbols::PATALC(maps::tile_count);
  std::int32_t model = 9999;
  std::int32_t variant = 1;
  NEWDEV(model, variant);
  ASSERT_EQ(kernel().device, 100);
  ASSERT_EQ(symbols::CSHTLD("BRICK"), 2);
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits(64);
  ASSERT_EQ(symbols::PATGET(2, 0, width, height, bits), 0);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  const auto words = big_endian_words(brick);
  // Rows lie four bytes apart and only the two bytes with pixels are compared. Converting the
  // negative decimal back to unsigned restores its bits: -65536 becomes 0xffff0000, which gives
  // 0xff and 0xff for row 0.
  for (std::size_t row = 0; row < 8; ++row) {
    const auto word = static_cast<std::uint32_t>(std::stol(words[row]));
    EXPECT_EQ(bits[row * 4], word >> 24) << row;
    EXPECT_EQ(bits[row * 4 + 1], (word >> 16) & 0xFF) << row;
  }
}

TEST_F(Tiles, SizeAndBackgroundSettings) {
  ASSERT_EQ(create_graphics_file("settings.gra"), Status::ok);
  kernel().capture = true;
  kernel().capture_open = true;
  TRIDNT(1);
  TILSIZ(0.25F, 0.5F);
  // The kernel keeps the size converted by DS2GDU, while the record checked below holds the 0.25
  // and 0.5 that were passed in.
  EXPECT_FLOAT_EQ(kernel().tile_size[0].value(), DS2GDU(0.25F));
  EXPECT_FLOAT_EQ(kernel().tile_size[1].value(), DS2GDU(0.5F));
  TILBCL(HDWCLR(4));
  // Setting the same colour again must add no second record: the 916 record is followed directly
  // by the 118 one.
  TILBCL(HDWCLR(4));
  REMOVE();
  // Between REMOVE and APPEAR the setting is ignored, so the background stays colour 4 and colour
  // 5 reaches neither the kernel nor the file.
  TILBCL(HDWCLR(5));
  APPEAR();
  EXPECT_EQ(kernel().tile_background, HDWCLR(4));
  MOVE(1, 1);
  DRAW(2, 2);
  CLOCAP();
  const auto lines = records("settings.gra");
  ASSERT_GE(lines.size(), 4U);
  EXPECT_EQ(lines[1], "918 0 2 0.25 0.5");
  const ColorRecord c = HDWCLR(4);
  EXPECT_EQ(lines[2], "916 3 0 " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                          std::to_string(c[2]));
  EXPECT_THAT(lines[3], StartsWith("118 "));
}

TEST_F(Tiles, TileShadesNameTheirTileByType) {
  // BRICK is tile 2: type 9 sends it negated, 10 as it is, 11 plus 10000; the panel follows.
  const std::vector<float> x{1, 1, 2, 2, 1};
  // The fifth point repeats the first, which closes the square.
  const std::vector<float> y{1, 2, 2, 1, 1};
  open_plot("tiled.plt", 2);
  maps::ShadeLayer layer;
  layer.colour = HDWCLR(1);
  layer.tile_background = HDWCLR(3);
  layer.size = {0.5F, 0.25F};
  const std::string name = "brick";
  // Only the five letters are copied; the rest of the array keeps what the layer was created with.
  // The lower-case name still has to find the file BRICK.
  std::copy(name.begin(), name.end(), layer.tile_name.begin());
  for (const auto& [type, sent] : {std::pair{9, -2}, {10, 2}, {11, 10002}}) {
    layer.type = type;
    EXPECT_EQ(symbols::CSHDRW(x, y, layer), 0);
    EXPECT_EQ(kernel().tile_number, sent) << type;
  }
  EXPECT_EQ(kernel().fill_value, 0);
  end_plot();
}

}  // namespace
}  // namespace zor::drawing::test
